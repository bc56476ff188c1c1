#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

// URI templates (RFC 6570): parsing into literal and expression parts, and
// expansion with variable values.
namespace oxbeam::URI::Template {

/// The behaviour of an expression's operator character.
class Operator {
public:
  virtual ~Operator() = default;
  virtual int id() const = 0;
  /// The character that selects the operator in a template.
  virtual char start() const = 0;
  /// Written before the first expanded value; 0 for none.
  virtual char first() const = 0;
  /// Written between values.
  virtual char separator() const = 0;
  /// Values are written as name=value.
  virtual bool named() const = 0;
  /// A named empty value still gets its "=".
  virtual bool emptyGetsEquals() const = 0;
  /// Reserved characters pass unencoded.
  virtual bool allowsReserved() const = 0;
  virtual bool hasFirst() const { return first() != 0; }
};

class OpNoop : public Operator {
public:
  int id() const override { return 0; }
  char start() const override;  // throws: there is none
  char first() const override { return 0; }
  char separator() const override { return ','; }
  bool named() const override { return false; }
  bool emptyGetsEquals() const override { return false; }
  bool allowsReserved() const override { return false; }
};

class OpReservedChars : public OpNoop {
public:
  int id() const override { return 1; }
  char start() const override { return '+'; }
  bool allowsReserved() const override { return true; }
};

class OpFragment : public Operator {
public:
  int id() const override { return 2; }
  char start() const override { return '#'; }
  char first() const override { return '#'; }
  char separator() const override { return ','; }
  bool named() const override { return false; }
  bool emptyGetsEquals() const override { return false; }
  bool allowsReserved() const override { return true; }
};

class OpLabel : public Operator {
public:
  int id() const override { return 3; }
  char start() const override { return '.'; }
  char first() const override { return '.'; }
  char separator() const override { return '.'; }
  bool named() const override { return false; }
  bool emptyGetsEquals() const override { return false; }
  bool allowsReserved() const override { return false; }
};

class OpPath : public Operator {
public:
  int id() const override { return 4; }
  char start() const override { return '/'; }
  char first() const override { return '/'; }
  char separator() const override { return '/'; }
  bool named() const override { return false; }
  bool emptyGetsEquals() const override { return false; }
  bool allowsReserved() const override { return false; }
};

class OpPathParam : public Operator {
public:
  int id() const override { return 5; }
  char start() const override { return ';'; }
  char first() const override { return ';'; }
  char separator() const override { return ';'; }
  bool named() const override { return true; }
  bool emptyGetsEquals() const override { return false; }
  bool allowsReserved() const override { return false; }
};

class OpQuery : public Operator {
public:
  int id() const override { return 6; }
  char start() const override { return '?'; }
  char first() const override { return '?'; }
  char separator() const override { return '&'; }
  bool named() const override { return true; }
  bool emptyGetsEquals() const override { return true; }
  bool allowsReserved() const override { return false; }
};

class OpQueryContinue : public Operator {
public:
  int id() const override { return 7; }
  char start() const override { return '&'; }
  char first() const override { return '&'; }
  char separator() const override { return '&'; }
  bool named() const override { return true; }
  bool emptyGetsEquals() const override { return true; }
  bool allowsReserved() const override { return false; }
};

/// A variable's modifier.
class Modifier {
public:
  virtual ~Modifier() = default;
  virtual int id() const = 0;
  virtual char start() const = 0;
};

class ModNoop : public Modifier {
public:
  int id() const override { return 0; }
  char start() const override;  // throws: there is none
};

class ModLength : public Modifier {
public:
  int id() const override { return 1; }
  char start() const override { return ':'; }
};

class ModExplode : public Modifier {
public:
  int id() const override { return 2; }
  char start() const override { return '*'; }
};

/// The operators in the order '+', '#', '.', '/', ';', '?', '&'.
const std::vector<std::shared_ptr<const Operator>>& operators();
/// The modifiers ':' and '*'.
const std::vector<std::shared_ptr<const Modifier>>& modifiers();
const std::shared_ptr<const Operator>& noopOperator();
const std::shared_ptr<const Modifier>& noopModifier();

/// One variable of an expression.
struct VarSpec {
  /// A null modifier stands for none.
  VarSpec(std::string name, std::shared_ptr<const Modifier> modifier, std::int32_t length);

  std::string name;
  std::shared_ptr<const Modifier> modifier;
  /// The prefix length; 0 when none was given.
  std::int32_t length;
};

class Expression {
public:
  /// A null operator stands for none.
  Expression(std::shared_ptr<const Operator> op, std::vector<VarSpec> variables);

  const Operator& op() const { return *op_; }
  const std::shared_ptr<const Operator>& opPointer() const { return op_; }
  const std::vector<VarSpec>& variables() const { return variables_; }

private:
  std::shared_ptr<const Operator> op_;
  std::vector<VarSpec> variables_;
};

/// One piece of a parsed template: a literal (kind 0) or an expression (kind 1).
struct Part {
  static constexpr std::int32_t kLiteral = 0;
  static constexpr std::int32_t kExpression = 1;

  explicit Part(std::string literal) : kind(kLiteral), value(std::move(literal)) {}
  explicit Part(Expression expression) : kind(kExpression), value(std::move(expression)) {}

  const std::string& literal() const { return std::get<kLiteral>(value); }
  const Expression& expression() const { return std::get<kExpression>(value); }

  std::int32_t kind;
  std::variant<std::string, Expression> value;
};

/// Splits a template into its parts. Throws std::runtime_error for a malformed text.
std::vector<Part> parse(std::string_view text);

/// Parses the text between an expression's braces.
Expression parseExpression(std::string_view text);

/// The value bound to a variable name.
struct VarValue {
  enum Type : std::int32_t { Undefined = 0, Text = 1, List = 2, Map = 3 };
  using TextList = std::vector<std::string>;
  using TextMap = std::unordered_map<std::string, std::string>;

  VarValue(std::string text) : type(Text), value(std::move(text)) {}
  VarValue(const char* text) : VarValue(std::string(text)) {}
  /// An empty value of the type.
  explicit VarValue(Type type);

  const std::string& text() const { return std::get<Text>(value); }
  const TextList& list() const { return std::get<List>(value); }
  TextList& list() { return std::get<List>(value); }
  const TextMap& map() const { return std::get<Map>(value); }
  TextMap& map() { return std::get<Map>(value); }

  std::int32_t type;
  std::variant<std::monostate, std::string, TextList, TextMap> value;
};

using Variables = std::unordered_map<std::string, VarValue>;

/// Expands the parts; a variable absent from the map is undefined. Throws
/// std::runtime_error "expression is empty" for an expression without variables.
std::string expand(const std::vector<Part>& parts, const Variables& variables);

std::string expandExpression(const Expression& expression, const Variables& variables);

/// Percent-encodes a value: unreserved bytes (and reserved ones when allowed)
/// and "%XX" triplets pass. A non-negative limit takes that many bytes, a
/// triplet counting as one where the text is long enough.
std::string encode(std::string_view text, bool allowReserved, std::int32_t limit);

}  // namespace oxbeam::URI::Template
