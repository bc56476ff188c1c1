/*
 * Declares one maker function per supported dialect, so that DialectFactory::create can turn a
 * dialect identifier into a compiler object without seeing any concrete dialect class.
 */
#pragma once

#include <memory>

#include "oxbeam/jv_schema/context.hpp"

namespace oxbeam::jv::schema::detail {

std::unique_ptr<JVSchemaDialect> makeDraft4Dialect(bool formatAssertion);
std::unique_ptr<JVSchemaDialect> makeDraft6Dialect(bool formatAssertion);
std::unique_ptr<JVSchemaDialect> makeDraft7Dialect(bool formatAssertion);
std::unique_ptr<JVSchemaDialect> makeDraft201909Dialect(bool formatAssertion);
std::unique_ptr<JVSchemaDialect> makeDraft202012Dialect(bool formatAssertion);

}  // namespace oxbeam::jv::schema::detail
