/*
 * Supplies the shared operator and modifier objects that the parser picks from, and the
 * constructors that fill in defaults. Null operators and modifiers are replaced by no-op
 * instances, so an expression always starts out with an operator to ask.
 */
#include <stdexcept>

#include "oxbeam/uri_template/uri_template.hpp"

namespace oxbeam::URI::Template {

char OpNoop::start() const { throw std::runtime_error("NONE operator has no start"); }

char ModNoop::start() const { throw std::runtime_error("NONE modifier has no start"); }

// The no-op operator stays out of this list because the parser calls start() on the candidates,
// and that one throws.
const std::vector<std::shared_ptr<const Operator>>& operators() {
  static const std::vector<std::shared_ptr<const Operator>> list = {
      std::make_shared<OpReservedChars>(), std::make_shared<OpFragment>(),  std::make_shared<OpLabel>(),
      std::make_shared<OpPath>(),          std::make_shared<OpPathParam>(), std::make_shared<OpQuery>(),
      std::make_shared<OpQueryContinue>(),
  };
  return list;
}

const std::vector<std::shared_ptr<const Modifier>>& modifiers() {
  static const std::vector<std::shared_ptr<const Modifier>> list = {
      std::make_shared<ModLength>(),
      std::make_shared<ModExplode>(),
  };
  return list;
}

const std::shared_ptr<const Operator>& noopOperator() {
  static const std::shared_ptr<const Operator> instance = std::make_shared<OpNoop>();
  return instance;
}

const std::shared_ptr<const Modifier>& noopModifier() {
  static const std::shared_ptr<const Modifier> instance = std::make_shared<ModNoop>();
  return instance;
}

VarSpec::VarSpec(std::string name, std::shared_ptr<const Modifier> modifier, std::int32_t length)
    : name(std::move(name)), modifier(modifier ? std::move(modifier) : noopModifier()), length(length) {}

// parseExpression passes a null op when the text begins with no operator.
Expression::Expression(std::shared_ptr<const Operator> op, std::vector<VarSpec> variables)
    : op_(op ? std::move(op) : noopOperator()), variables_(std::move(variables)) {}

// The enumerators double as indexes in emplace, so their order must match the alternatives of
// value. A type outside the three becomes Undefined; this-> is needed because the parameter hides
// the member.
VarValue::VarValue(Type type) : type(type) {
  switch (type) {
    case Text: value.emplace<Text>(); break;
    case List: value.emplace<List>(); break;
    case Map: value.emplace<Map>(); break;
    default: this->type = Undefined; break;
  }
}

}  // namespace oxbeam::URI::Template
