/*
 * Defines the destructors of Discriminator and XML outside their header.
 */
#include "oxbeam/openapi/discriminator.hpp"

namespace oxbeam::openapi {

Discriminator::~Discriminator() = default;
XML::~XML() = default;

}  // namespace oxbeam::openapi
