/*
 * Decides how one OpenAPI document is spread over the pages of a documentation site, and gives
 * operations, schemas and groups their file paths, import names, addresses and titles. Names are
 * cleaned, fitted to a length and numbered apart first; paths and addresses are then both built
 * from those names, which is how links meet files. Operations are grouped by first tag or, where
 * no operation has a tag, by path, and are cut into pages by an estimate of their text. The
 * resulting tables are filled by const getters at their first call and then kept, one getter
 * calling another for what it needs, so the document, its source and the configuration have to be
 * set before the first call.
 */
#include "context.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "oxbeam/foundation/case_style.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/server.hpp"
#include "oxbeam/openapi_generator/file_names.hpp"
#include "oxbeam/openapi_generator/template_environment.hpp"
#include "utils.hpp"
#include "utils/request_examples.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// A name that comes out empty takes this one instead (numbered when it is
// met again).
constexpr const char* kUnnamed = "Unnamed";

template_engine::Environment makeEnvironment() {
  auto environment = makeTemplateEnvironment(kAstroTextCallbacks, {});
  // The partials, as every template of the site, were parsed when the
  // program was built.
  for (const TemplateId id :
       {TemplateId::PartialHeader, TemplateId::PartialHtmlAttributes, TemplateId::PartialImports}) {
    // The enum's value is the index into the table of embedded templates, so the two have to stay
    // in the same order. The partial is registered under its name, by which other templates can
    // include it.
    environment.addTemplate(std::string(embeddedTemplates()[static_cast<std::size_t>(id)].name),
                            environment.load(templateImage(id)));
  }
  return environment;
}

// Compares plain ASCII ranges instead of asking the C library, so the answer does not change with
// the program's locale.
bool isSafeByte(unsigned char c, std::string_view extra) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         extra.find(static_cast<char>(c)) != std::string_view::npos;
}

// Takes the text by value because the replacement works in place; callers move their string in and
// keep nothing of it.
std::string replaced(std::string text, std::string_view characters) {
  foundation::replaceChars(text, characters, "_");
  return text;
}

}  // namespace

// The JSON library finds this by argument-dependent lookup, so it has to stay in the namespace of
// ImportEntry and outside the unnamed one.
void to_json(nlohmann::json& json, const ImportEntry& entry) {
  json = nlohmann::json{{"name", entry.name}, {"path", entry.path}};
}

// Writes each byte that is not allowed as "_" and two hex digits: with no extra characters "a-b"
// becomes "a_2db". An underscore of the input stays as it is, so two different texts can still
// give one result; telling those apart is left to NameTaker.
std::string safeName(std::string_view text, std::string_view extra) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // A plain char may be negative for bytes beyond ASCII, and the shift below would then index
    // outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (isSafeByte(byte, extra)) {
      out += c;
    } else {
      out += '_';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
  }
  return out;
}

namespace {

/// Hands out names that stay apart once they are files: the page of a name
/// is its kebab form and a disk may ignore case, so a name whose lower-case
/// or kebab form is taken gets a number from 2 on, the lowest free one.
class NameTaker {
public:
  // Returns the base itself while it is free. Asked three times for "Pet" it gives "Pet", "Pet2"
  // and "Pet3", so the order of the calls decides who keeps the plain name.
  std::string take(const std::string& base) {
    if (claim(base)) return base;
    // Each base remembers where its numbers went on, so that many equal
    // names are numbered in one pass.
    std::size_t& next = next_[base];
    // A new entry starts at zero and is raised to 2 here. The counter stays on the number just
    // given out, so the next call finds that one taken and moves on by one.
    for (next = std::max<std::size_t>(next, 2);; ++next) {
      std::string candidate = base + std::to_string(next);
      if (claim(candidate)) return candidate;
    }
  }

private:
  // Both forms are looked up before either is stored, so a refused name leaves nothing behind.
  bool claim(const std::string& name) {
    std::string folded = foundation::toLower(name);
    std::string page = foundation::toKebabCase(name);
    // Lower-case and kebab forms share one set: after "PetStore" has stored "petstore" and
    // "pet-store", a later "pet-store" is refused as well.
    if (taken_.contains(folded) || taken_.contains(page)) return false;
    taken_.insert(std::move(folded));
    taken_.insert(std::move(page));
    return true;
  }

  std::unordered_set<std::string> taken_;
  std::unordered_map<std::string, std::size_t> next_;
};

/// The name fitted so that its component file and, in kebab case, its page
/// stay within what the file system takes.
std::string fitPageName(std::string name) {
  constexpr std::string_view extension = ".astro";
  // Names are fitted before NameTaker sees them, so space for the number it may append has to be
  // held back here along with the extension.
  const std::size_t room = kFileNameLimit - kNumberRoom - extension.size();
  const std::size_t kebab = foundation::toKebabCase(name).size();
  if (name.size() <= room && kebab <= room) return name;
  // The kebab form gains a hyphen at word borders and can be the longer one, so its surplus is
  // taken off the room too. With a room of 200, a name of 190 whose kebab form has 215 is fitted
  // to 175. The surplus counts for at most half the room, so that a name of many short words is
  // not cut to almost nothing.
  const std::size_t growth = kebab > name.size() ? kebab - name.size() : 0;
  return fitName(name, room - std::min(growth, room / 2));
}

// Gives the name before it is numbered; uniqueNames settles clashes between operations. Slashes
// and braces turn into underscores before safeName runs, so a name made of method and path stays
// readable.
std::string baseOperationName(const openapi::OperationEntry& entry) {
  std::string name;
  if (const auto& id = entry.operation->operationId()) name = foundation::toPascalCase(*id);
  // An operationId of separators only names nothing; the method and path do.
  if (name.empty()) name = fmt::format("{}_{}", openapi::operationKeyName(entry.method), entry.path);
  return fitPageName(safeName(replaced(std::move(name), "/{}")));
}

// The component key wins, and the title counts only when the key is empty. The schema may be null,
// which leaves just the key to go by.
std::string baseResourceName(const openapi::Schema* schema, const std::string& key) {
  std::string text;
  if (!key.empty()) {
    text = key;
  } else if (schema != nullptr && schema->title()) {
    text = *schema->title();
  }
  // Separators are replaced before the change of case, so that they mark where words begin:
  // "pet.item" becomes "PetItem". "pet item" ends at the same name and is numbered later.
  std::string name = safeName(foundation::toPascalCase(replaced(std::move(text), "/ .")));
  return name.empty() ? kUnnamed : fitPageName(std::move(name));
}

/// The slug of a group's name (a tag's, a path segment's).
std::string groupSlug(std::string_view name) {
  // The snake form keeps only ASCII letters and digits, so it is safe as it
  // is; only the bytes beyond ASCII, which it would drop, are written out
  // first, so that names in other scripts neither vanish nor meet.
  std::string ascii;
  for (char c : name) {
    // ASCII passes unchanged, spaces and punctuation too, since the snake form deals with those.
    ascii += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : safeName(std::string_view(&c, 1));
  }
  std::string slug = foundation::toSnakeCase(ascii);
  return slug.empty() ? foundation::toSnakeCase(kUnnamed) : fitFileName(slug, ".astro");
}

std::string baseTagSlug(const openapi::Tag& tag) { return groupSlug(tag.name()); }

/// The segments of a path, a templated one ("{id}", "v{n}") as an empty view.
std::vector<std::string_view> pathSegments(std::string_view path) {
  // "/pets/{id}" gives "pets" and an empty view. Empty pieces from leading, trailing or doubled
  // slashes are dropped, so an empty view in the result means a templated segment. The views point
  // into the path, which has to outlive them.
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  while (start <= path.size()) {
    // After the last slash find returns npos; the minimum turns it into the end of the path, and
    // the next start then lies beyond it and ends the loop.
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (!segment.empty())
      segments.push_back(segment.find('{') != std::string_view::npos ? std::string_view() : segment);
    start = end + 1;
  }
  return segments;
}

}  // namespace

// Names each path by its first literal segment after the part all paths share: "/v1/pets",
// "/v1/pets/{id}" and "/v1/stores" give "pets", "pets" and "stores". The result has one entry for
// each path, in the same order, and an entry is empty where no literal segment can be found.
std::vector<std::optional<std::string>> pathGroupNames(const std::vector<std::string_view>& paths) {
  std::vector<std::vector<std::string_view>> split;
  split.reserve(paths.size());
  for (std::string_view path : paths) split.push_back(pathSegments(path));
  // The literal segments every path starts with ("v1" of "/v1/...").
  std::size_t shared = split.empty() ? 0 : split.front().size();
  // The count starts at the whole length of the first path and can only shrink. Comparing the
  // first path with itself is not idle: it cuts the count at that path's first templated segment.
  for (const auto& segments : split) {
    std::size_t i = 0;
    while (i < shared && i < segments.size() && !segments[i].empty() && segments[i] == split.front()[i]) ++i;
    shared = i;
  }
  std::vector<std::optional<std::string>> names;
  names.reserve(split.size());
  for (const auto& segments : split) {
    std::optional<std::string> name;
    for (std::size_t i = shared; i < segments.size() && !name; ++i) {
      if (!segments[i].empty()) name = std::string(segments[i]);
    }
    // A path with nothing literal after the shared part takes the last shared segment, so
    // "/v1/{id}" alone is named "v1". The index is valid because every path has at least that many
    // segments.
    if (!name && shared > 0) name = std::string(segments[shared - 1]);
    names.push_back(std::move(name));
  }
  return names;
}

// Turns the index counted from zero into a page number counted from one: 0 is "resources" and 1 is
// "resources/2".
std::string resourcePageName(std::size_t index) {
  return index == 0 ? std::string("resources") : "resources/" + std::to_string(index + 1);
}

namespace {

/// Takes the place of an object that it weighs itself (adding to the weight,
/// or pushing what the object stands for to the values still to weigh);
/// false for an object to weigh by its members.
using ObjectWeigher = std::function<bool(const jv::JV*, std::size_t&, std::vector<const jv::JV*>&)>;

/// About the bytes of the value's JSON text, counted up to the limit; walked
/// without recursion, as a document may nest deeply.
std::size_t textWeight(const jv::JV* value, std::size_t limit = SIZE_MAX, const ObjectWeigher& object = {}) {
  std::size_t weight = 0;
  std::vector<const jv::JV*> pending{value};
  // Stops as soon as the limit is reached, so a huge example costs no more than the part that
  // counts; the last value may overshoot, which the minimum at the end takes back.
  while (!pending.empty() && weight < limit) {
    const jv::JV* each = pending.back();
    pending.pop_back();
    // Every value counts four bytes for its punctuation, and a number, a boolean or null counts
    // nothing more. {"a":"xyz"} weighs 12: 4 for the object, 1 for the key, 4 and 3 for the
    // string.
    weight += 4;
    switch (each->kind()) {
      case jv::JVKind::Array:
        for (const jv::JV* element : each->elements()) pending.push_back(element);
        break;
      case jv::JVKind::Object:
        // A true answer means the object is dealt with, so its own members are not weighed.
        if (object && object(each, weight, pending)) break;
        for (const auto& [key, member] : each->members()) {
          weight += key.size();
          pending.push_back(member);
        }
        break;
      case jv::JVKind::String: weight += each->asString().size(); break;
      default: break;
    }
  }
  return std::min(weight, limit);
}

/// The values references lead to, by their text: the operations of a large
/// document name the same few hundred components thousands of times.
using ReferenceTargets = std::unordered_map<std::string_view, const jv::JV*>;

/// The value a "$ref" of the object leads to within the document, or null.
const jv::JV* localTarget(const jv::JV* object, const jv::JV* root, std::string_view& reference,
                          ReferenceTargets& targets) {
  // The reference is handed back as a view into the document's text and is also the key in the
  // table of targets, so that table must not outlive the document.
  const jv::JV* ref = object->findMember("$ref");
  if (ref == nullptr || ref->kind() != jv::JVKind::String || root == nullptr) return nullptr;
  reference = ref->asString();
  // Anything but a pointer into this document, such as a reference to another file, has no target
  // here.
  if (!reference.starts_with("#/")) return nullptr;
  // The entry goes in as null before the target is looked up, so a reference that fails is
  // remembered as failed and not tried again.
  const auto [found, added] = targets.try_emplace(reference, nullptr);
  if (!added) return found->second;
  try {
    jv::JVPointer pointer;
    // Dropping the "#" leaves a JSON pointer. It is percent-decoded first because it was written
    // as the fragment of a URI.
    pointer.parse(foundation::percentDecode(reference.substr(1)));
    found->second = root->resolve(pointer);
  } catch (const std::exception&) {
  }
  return found->second;
}

/// About the bytes of document text an operation shows: its own, with what
/// it refers to in place. A schema counts its own text only, as the schemas
/// it names show as links; an example only as far as a page shows it.
std::size_t operationWeight(const jv::JV* operation, const jv::JV* root,
                            std::unordered_map<const jv::JV*, std::size_t>& schemaWeights, ReferenceTargets& targets) {
  // Kept for one operation only. A target counts once however often it is named, which also ends
  // the walk where references form a circle.
  std::unordered_set<const jv::JV*> followed;
  const auto referred = [&](const jv::JV* object, std::size_t& weight, std::vector<const jv::JV*>& pending) {
    std::string_view reference;
    const jv::JV* target = localTarget(object, root, reference, targets);
    // Without a target the object is weighed like any other, the text of its reference included.
    if (target == nullptr) return false;
    if (!followed.insert(target).second) return true;
    if (reference.starts_with("#/components/schemas/")) {
      auto [found, added] = schemaWeights.try_emplace(target, 0);
      // Weighed without the object weigher, so references inside the schema count as plain text
      // and are not followed. The result is kept across operations, as many of them name the same
      // schema.
      if (added) found->second = textWeight(target);
      weight += found->second;
    } else if (reference.starts_with("#/components/examples/")) {
      // The limit applies to each example by itself, not to the sum of them.
      weight += textWeight(target, kMaxExampleBytes);
    } else {
      // Parameters, responses and the like go back on the same walk, so the references they hold
      // are followed in turn.
      pending.push_back(target);
    }
    return true;
  };
  return textWeight(operation, SIZE_MAX, referred);
}

/// The weight of an operation whose text is not known.
constexpr std::size_t kUnknownOperationWeight = 5'000;

/// The share of a user of a schema in its page's weight: its line in the
/// list of users.
constexpr std::size_t kUserWeight = 100;
/// The weight of a schema whose text is not known.
constexpr std::size_t kUnknownSchemaWeight = 2'000;

}  // namespace

// Fills pages in the order of the components, opening a new one when the next schema would pass
// the limit. With a limit of 100, weights of 60, 30, 20 and 150 give the pages 60 and 30, then 20,
// then 150: a schema over the limit is not split but stands alone.
const ResourcePages& Context::resourcePages() const {
  if (resourcePages_) return *resourcePages_;
  resourcePages_ = std::make_unique<ResourcePages>();
  ResourcePages& result = *resourcePages_;
  const openapi::Components* components = document_ != nullptr ? document_->components() : nullptr;
  if (components == nullptr) return result;
  std::size_t pageWeight = 0;
  for (const auto& [key, node] : components->schemas()) {
    const jv::JV* text = source_ != nullptr ? source_->source(node.get()) : nullptr;
    std::size_t weight = text != nullptr ? textWeight(text) : kUnknownSchemaWeight;
    // Each operation or schema that uses this one adds a line to its page, so five operations and
    // two schemas add 700.
    weight += kUserWeight * (usages().operationsUsing(node.get()).size() + usages().schemasUsing(node.get()).size());
    // The first page is opened only when there is a schema to put on it. Without schemas the list
    // of pages stays empty, which operationPages relies on.
    if (result.keys.empty() || (pageWeight > 0 && pageWeight + weight > kResourcePageWeight)) {
      result.keys.emplace_back();
      pageWeight = 0;
    }
    pageWeight += weight;
    result.weight += weight;
    result.keys.back().push_back(key);
    result.pageOf.emplace(key, result.keys.size() - 1);
  }
  return result;
}

std::string operationPageName(std::size_t index) {
  return index == 0 ? std::string("index") : "operations/" + std::to_string(index + 1);
}

// Lays the operations out in one row, weighs them, decides whether the schemas still fit beside
// them, and then cuts the row into pages. The pages keep pointers to the entries held by
// operationGroups, so that table must stay as it is while they are used.
const OperationPages& Context::operationPages() const {
  if (operationPages_) return *operationPages_;
  operationPages_ = std::make_unique<OperationPages>();
  OperationPages& result = *operationPages_;
  const OperationGroups& grouping = operationGroups();
  // The one page's order: the groups', then the operations in no group.
  std::vector<std::pair<std::size_t, const openapi::OperationEntry*>> order;
  for (std::size_t group = 0; group < grouping.groups.size(); ++group) {
    for (const openapi::OperationEntry& entry : grouping.groups[group].operations) order.emplace_back(group, &entry);
  }
  // SIZE_MAX stands for no group; these operations come last, after every group has been placed.
  for (const openapi::OperationEntry& entry : grouping.ungrouped) order.emplace_back(SIZE_MAX, &entry);

  const jv::JV* root = source_ != nullptr && source_->jvDocument() != nullptr ? source_->jvDocument()->root() : nullptr;
  // Both tables are shared by all operations of the loop, so a schema is weighed and a reference
  // resolved just once.
  std::unordered_map<const jv::JV*, std::size_t> schemaWeights;
  ReferenceTargets targets;
  std::vector<std::size_t> weights;
  weights.reserve(order.size());
  std::size_t total = 0;
  for (const auto& [group, entry] : order) {
    const jv::JV* text = source_ != nullptr ? source_->source(entry->operation) : nullptr;
    weights.push_back(text != nullptr ? operationWeight(text, root, schemaWeights, targets) : kUnknownOperationWeight);
    total += weights.back();
  }
  // Compares everything together with the limit of a single page. The schemas move to pages of
  // their own as soon as operations and schemas do not fit on one, and never when there are none.
  result.schemasApart = !resourcePages().keys.empty() && total + resourcePages().weight > kOperationPageWeight;

  // One page exists even without operations, so the site root has an entry and the index of the
  // last page is always valid.
  result.operations.emplace_back();
  result.groupPage.assign(grouping.groups.size(), 0);
  std::size_t pageWeight = 0;
  // The next group whose heading has no page yet: a group without
  // operations goes on the page it comes to in the order.
  std::size_t nextGroup = 0;
  for (std::size_t index = 0; index < order.size(); ++index) {
    // An empty page takes any operation whatever its weight; otherwise one heavier than the limit
    // would leave an empty page before it.
    if (pageWeight > 0 && pageWeight + weights[index] > kOperationPageWeight) {
      result.operations.emplace_back();
      pageWeight = 0;
    }
    pageWeight += weights[index];
    const auto [group, entry] = order[index];
    const std::size_t page = result.operations.size() - 1;
    result.operations.back().push_back(entry);
    result.pageOf.emplace(entry->operation, page);
    // Only the first operation of a group gets here with that group still open, so a heading
    // belongs to the page where its group begins, even if the group runs on. If group 0 starts on
    // page 0 and the next operation is of group 2 on page 1, groups 1 and 2 both get page 1.
    for (; nextGroup < result.groupPage.size() && (group == SIZE_MAX || nextGroup <= group); ++nextGroup) {
      result.groupPage[nextGroup] = page;
    }
  }
  // Groups that no operation came after, or all groups when there are no operations, go on the
  // last page.
  for (; nextGroup < result.groupPage.size(); ++nextGroup) result.groupPage[nextGroup] = result.operations.size() - 1;
  return result;
}

namespace {

/// The address of the page of operations with the index, without its locale.
std::string onePageUrlBase(std::size_t page) { return page == 0 ? std::string("/") : "/" + operationPageName(page); }

}  // namespace

// The weight is asked for last, so the pages of operations are not built for configurations that
// already rule the shared page out.
bool Context::schemasOnRootPage() const {
  return configuration_.operationGranularity == OperationGranularity::Merge &&
         configuration_.resourceGranularity == ResourceGranularity::Merge && !operationPages().schemasApart;
}

// Builds two views of the same operations: groups, where each operation appears at most once, and
// pages, where a tagged one appears under every tag it has. Without a document both stay empty.
const OperationGroups& Context::operationGroups() const {
  if (operationGroups_) return *operationGroups_;
  operationGroups_ = std::make_unique<OperationGroups>();
  OperationGroups& result = *operationGroups_;
  if (document_ == nullptr) return result;
  std::vector<openapi::OperationEntry> entries;
  for (const openapi::OperationEntry& entry : openapi::operations(document_)) entries.push_back(entry);
  // A single tagged operation switches the whole document to grouping by tag; paths are used only
  // when no operation has one.
  const bool tagged = std::any_of(entries.begin(), entries.end(), [](const openapi::OperationEntry& entry) {
    return !entry.operation->tags().empty();
  });
  // The map sorts the groups by name, and that order carries over to the list of groups and the
  // pages cut from it.
  std::map<std::string, OperationGroup> byName;
  if (tagged) {
    for (const openapi::OperationEntry& entry : entries) {
      const auto& tags = entry.operation->tags();
      if (tags.empty()) {
        result.ungrouped.push_back(entry);
        continue;
      }
      // Only the first tag decides the group. A group just made by this lookup has no tag yet,
      // which is how the next lines know to fill it in.
      OperationGroup& group = byName[tags.front()->name()];
      if (group.tag == nullptr) {
        group.name = tags.front()->name();
        group.tag = tags.front();
        group.slug = tagSlug(*group.tag);
      }
      group.operations.push_back(entry);
    }
  } else {
    std::vector<std::string_view> paths;
    paths.reserve(entries.size());
    for (const openapi::OperationEntry& entry : entries) paths.push_back(entry.path);
    const std::vector<std::optional<std::string>> names = pathGroupNames(paths);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!names[i]) {
        result.ungrouped.push_back(entries[i]);
        continue;
      }
      OperationGroup& group = byName[*names[i]];
      group.name = *names[i];
      group.operations.push_back(entries[i]);
    }
    // Groups made from paths have no tag and so no entry in uniqueNames; their slugs are kept
    // apart here, in the order of the names.
    NameTaker slugs;
    for (auto& [name, group] : byName) {
      group.slug = slugs.take(groupSlug(name));
      group.pageOperations = group.operations;
    }
  }
  // The list has to be complete before pointers to its elements are taken below, as growing it
  // later would move them.
  result.groups.reserve(byName.size());
  for (auto& [name, group] : byName) result.groups.push_back(std::move(group));
  for (std::size_t i = 0; i < result.groups.size(); ++i) {
    for (const openapi::OperationEntry& entry : result.groups[i].operations) result.groupOf.emplace(entry.operation, i);
  }
  if (!tagged) {
    for (const OperationGroup& group : result.groups) result.pages.push_back(&group);
    return result;
  }
  // A tag's page shows every operation that has it, also as a later tag;
  // a tag that only such operations have gets a group of its own for its page.
  std::unordered_map<const openapi::Tag*, OperationGroup*> groupOfTag;
  for (OperationGroup& group : result.groups) groupOfTag.emplace(group.tag, &group);
  for (const openapi::Tag* tag : document_->allTags()) {
    std::vector<openapi::OperationEntry> operations;
    for (const openapi::OperationEntry& entry : entries) {
      if (entry.operation->hasTag(tag)) operations.push_back(entry);
    }
    if (operations.empty()) continue;
    OperationGroup* group = nullptr;
    if (const auto found = groupOfTag.find(tag); found != groupOfTag.end()) {
      group = found->second;
    } else {
      // Each of these groups is allocated by itself, so the pointers kept in the pages stay valid
      // while the list grows. Its own operations stay empty; only those for its page are set.
      result.pageOnly.push_back(std::make_unique<OperationGroup>());
      group = result.pageOnly.back().get();
      group->name = tag->name();
      group->tag = tag;
      group->slug = tagSlug(*tag);
    }
    group->pageOperations = std::move(operations);
    result.pages.push_back(group);
  }
  return result;
}

// Gives the group of the first tag, or null for an operation in no group. The pointer leads into
// the kept table, so it is not the caller's to free.
const OperationGroup* Context::groupOf(const openapi::OperationEntry& entry) const {
  const OperationGroups& groups = operationGroups();
  const auto found = groups.groupOf.find(entry.operation);
  return found == groups.groupOf.end() ? nullptr : &groups.groups[found->second];
}

// Operations and tags are found by address, so a lookup works only with the very objects of the
// document, not with copies.
struct Context::UniqueNames {
  std::unordered_map<const openapi::Operation*, std::string> operations;
  std::unordered_map<std::string, std::string> resources;  // by component key
  // Tags whose names fold to one slug ("Pet Store", "pet-store") would share
  // one group page.
  std::unordered_map<const openapi::Tag*, std::string> tags;
};

Context::Context(FileSystem* fileSystem) : environment_(makeEnvironment()), project_(fileSystem) {}

// Hands out names in document order, so the first of two equal names stays plain and the later one
// is numbered; changing the order would change addresses. Operations, tags and schemas have a
// taker each, since their files lie in separate folders and may share a name.
const Context::UniqueNames& Context::uniqueNames() const {
  if (uniqueNames_) return *uniqueNames_;
  uniqueNames_ = std::make_unique<UniqueNames>();
  if (document_ == nullptr) return *uniqueNames_;
  NameTaker operations;
  for (const openapi::OperationEntry& entry : openapi::operations(document_)) {
    uniqueNames_->operations.emplace(entry.operation, operations.take(baseOperationName(entry)));
  }
  NameTaker tags;
  for (const openapi::Tag* tag : document_->allTags()) uniqueNames_->tags.emplace(tag, tags.take(baseTagSlug(*tag)));
  if (const openapi::Components* components = document_->components()) {
    NameTaker resources;
    for (const auto& [key, node] : components->schemas()) {
      uniqueNames_->resources.emplace(
          key, resources.take(baseResourceName(openapi::resolveAs<openapi::Schema>(node.get()), key)));
    }
  }
  return *uniqueNames_;
}

// Defined here rather than in the header because UniqueNames is a complete type only in this
// place, and destroying its owner needs that.
Context::~Context() = default;

std::span<const std::string_view> Context::propertyOrder(const openapi::Schema* schema) const {
  return memberOrder(schema, "properties");
}

// Without a source or a node the result is empty, so callers have to cope with members whose order
// is not known. The lookup runs under the mutex that translateOptional also takes.
std::span<const std::string_view> Context::memberOrder(const openapi::Node* node, std::string_view property) const {
  if (source_ == nullptr || node == nullptr) return {};
  const std::lock_guard lock(sourceDocumentMutex());
  return source_->propertyKeyOrder(node, property);
}

// Null means that the schema is not a named component. Otherwise the pointer leads into the kept
// map and stays good as long as that map does.
const std::string* Context::componentKey(const openapi::Schema* schema) const {
  if (!componentKeys_) componentKeys_ = componentSchemaKeys();
  const auto found = componentKeys_->find(schema);
  return found == componentKeys_->end() ? nullptr : &found->second;
}

const DirectUsageIndex& Context::usages() const {
  if (!usages_) usages_ = std::make_unique<DirectUsageIndex>(document_);
  return *usages_;
}

TypeSummaries& Context::typeSummaries() const {
  if (!typeSummaries_) typeSummaries_ = std::make_unique<TypeSummaries>(componentSchemaKeys());
  return *typeSummaries_;
}

ExampleTexts& Context::exampleTexts() const {
  if (!exampleTexts_) {
    exampleTexts_ = std::make_unique<ExampleTexts>(source_);
    // Samples that take the document's values and those made up alike.
    for (const bool own : {true, false}) exampleTexts_->sampleParts(own).config() = configuration().samples;
  }
  return *exampleTexts_;
}

// The getters check and fill their tables without a lock, so these tables have to be filled before
// several threads ask for them. The order of the calls does not matter, as a getter builds
// whatever it depends on.
void Context::buildSharedTables() const {
  usages();
  typeSummaries();
  uniqueNames();
  operationGroups();
  resourcePages();
  operationPages();
  // No component is stored under null, so this finds nothing and serves only to fill the table.
  componentKey(nullptr);
  templateData();
}

std::unordered_map<const openapi::Schema*, std::string> Context::componentSchemaKeys() const {
  std::unordered_map<const openapi::Schema*, std::string> keys;
  if (document_ != nullptr && document_->components() != nullptr) {
    // A schema is named by its own key before any key that is a reference
    // to it; among those, by the first.
    for (const bool references : {false, true}) {
      // The first key to arrive is kept, as emplace leaves an existing entry alone. If "Animal" is
      // a reference to "Pet", the first pass stores "Pet" and the second does not replace it.
      // References that lead to no schema are left out.
      for (const auto& [key, node] : document_->components()->schemas()) {
        if ((node->type() == openapi::NodeType::Reference) != references) continue;
        if (const auto* schema = openapi::resolveAs<openapi::Schema>(node.get())) keys.emplace(schema, key);
      }
    }
  }
  return keys;
}

// Loads a template at the first request and afterwards returns a copy of the one it kept.
template_engine::Template Context::parseTemplate(TemplateId id) {
  auto found = parsed_.find(id);
  if (found == parsed_.end()) found = parsed_.emplace(id, environment_.load(templateImage(id))).first;
  return found->second;
}

void Context::render(const template_engine::Template& tmpl, const nlohmann::json& data,
                     code_morph::base::SourceFile& file) const {
  file.setContent(environment_.render(tmpl, data));
}

// Says which locale, if any, shows in paths and addresses. With "en" as the default, "en" gives
// none and "de" gives "de"; when the default is to be prefixed too, "en" gives "en". Asking for a
// locale when none is configured throws.
std::optional<std::string> Context::localePrefix(const Locale& locale) const {
  if (!locale) return std::nullopt;
  if (configuration_.locales.empty()) throw std::runtime_error("Not in multi-language mode");
  if (locale == configuration_.defaultLocale && !configuration_.prefixDefaultLocale) return std::nullopt;
  return locale;
}

std::string Context::pageName(const std::string& name, const Locale& locale) const {
  const auto prefix = localePrefix(locale);
  return prefix ? *prefix + "/" + name : name;
}

// The locale goes between the root folder and the subdirectory: "src/pages", "groups", "pets" and
// a prefix of "de" give "src/pages/de/groups/pets.astro". Parts that are not set leave no slash
// behind.
std::string Context::localizedPath(const std::optional<std::string>& firstPart,
                                   const std::optional<std::string>& subdirectory, const std::string& name,
                                   const Locale& locale, bool withExtension) const {
  std::string path;
  if (firstPart) path += *firstPart + "/";
  if (const auto prefix = localePrefix(locale)) path += *prefix + "/";
  if (subdirectory) path += *subdirectory + "/";
  path += name;
  if (withExtension) path += ".astro";
  return path;
}

std::string Context::operationComponentPath(const openapi::OperationEntry& entry, const Locale& locale) const {
  return localizedPath("src/components", "operations", operationName(entry), locale, true);
}

// The page takes the kebab form while the component keeps the name as it is. operationUrl uses the
// same form, so the two have to change together.
std::string Context::operationPagePath(const openapi::OperationEntry& entry, const Locale& locale) const {
  return localizedPath("src/pages", "operations", foundation::toKebabCase(operationName(entry)), locale, true);
}

std::string Context::groupPagePath(const openapi::Tag& tag, const Locale& locale) const {
  return localizedPath("src/pages", "groups", tagSlug(tag), locale, true);
}

std::string Context::groupPagePath(const OperationGroup& group, const Locale& locale) const {
  return localizedPath("src/pages", "groups", group.slug, locale, true);
}

std::string Context::resourceComponentPath(const openapi::Schema* schema, const std::string& key,
                                           const Locale& locale) const {
  return localizedPath("src/components", "schemas", resourceName(schema, key), locale, true);
}

// Pages lie under "resources" but components under "schemas". The folder and the kebab form have
// to match what resourceUrl writes.
std::string Context::resourcePagePath(const openapi::Schema* schema, const std::string& key,
                                      const Locale& locale) const {
  return localizedPath("src/pages", "resources", foundation::toKebabCase(resourceName(schema, key)), locale, true);
}

ImportEntry Context::componentImport(const std::string& name, const Locale& locale) const {
  return {name, localizedPath("@components", std::nullopt, name, locale, true)};
}

ImportEntry Context::sidebarComponentImport(const std::string& name, const Locale& locale) const {
  return {name, localizedPath("@components", "sidebar", name, locale, true)};
}

// The prefix goes on the imported name alone, so an operation and a schema of the same name can be
// imported side by side. The path uses the bare name, as operationComponentPath does.
ImportEntry Context::operationImport(const openapi::OperationEntry& entry, const Locale& locale) const {
  const std::string name = operationName(entry);
  return {"Operation_" + name, localizedPath("@components", "operations", name, locale, true)};
}

ImportEntry Context::resourceImport(const openapi::Schema* schema, const std::string& key, const Locale& locale) const {
  const std::string name = resourceName(schema, key);
  return {"Resource_" + name, localizedPath("@components", "schemas", name, locale, true)};
}

// An operation that the table does not hold falls back to its base name, which has not been
// checked against the others.
std::string Context::operationName(const openapi::OperationEntry& entry) const {
  const auto& names = uniqueNames().operations;
  if (const auto found = names.find(entry.operation); found != names.end()) return found->second;
  return baseOperationName(entry);
}

std::string Context::operationAnchor(const openapi::OperationEntry& entry) const {
  return replaced(fmt::format("operation_{}/{}", openapi::operationKeyName(entry.method), entry.path), "/{}");
}

std::string Context::sitePath(std::string_view path) const {
  // Every address is made from the root; a site served under a path starts
  // each with it.
  if (path.empty() || path.front() != '/') return std::string(path);
  // The leading slash is dropped because the base path brings its own, so it has to end in one:
  // "/docs/" and "/groups/pets" give "/docs/groups/pets".
  return configuration_.basePath + std::string(path.substr(1));
}

// The base has to start with a slash, since the locale is put right before it: "/groups/pets"
// becomes "/de/groups/pets", followed by the anchor.
std::string Context::withLocale(const std::string& base, const std::string& anchor, const Locale& locale) const {
  if (const auto prefix = localePrefix(locale)) return sitePath(fmt::format("/{}{}#{}", *prefix, base, anchor));
  return sitePath(fmt::format("{}#{}", base, anchor));
}

// Picks the page by how operations are split and then adds the operation's own anchor. An
// operation with several tags links to the group of its first one, though the pages of its other
// tags show it too.
std::string Context::operationUrl(const openapi::OperationEntry& entry, const Locale& locale) const {
  std::string base;
  switch (configuration_.operationGranularity) {
    case OperationGranularity::Merge:
      // Merged operations have the single page "/operations" unless the schemas are merged as
      // well; only then do they start at the site root and run on over numbered pages.
      if (configuration_.resourceGranularity != ResourceGranularity::Merge) {
        base = "/operations";
      } else {
        const auto found = operationPages().pageOf.find(entry.operation);
        base = onePageUrlBase(found != operationPages().pageOf.end() ? found->second : 0);
      }
      break;
    case OperationGranularity::Group: {
      const OperationGroup* group = groupOf(entry);
      // Operations in no group are linked to the common page.
      base = group == nullptr ? "/operations" : "/groups/" + group->slug;
      break;
    }
    case OperationGranularity::Separate: base = "/operations/" + foundation::toKebabCase(operationName(entry)); break;
  }
  return withLocale(base, operationAnchor(entry), locale);
}

std::string Context::tagSlug(const openapi::Tag& tag) const {
  const auto& names = uniqueNames().tags;
  if (const auto found = names.find(&tag); found != names.end()) return found->second;
  return baseTagSlug(tag);
}

std::string Context::tagAnchor(const openapi::Tag& tag) const { return "tag_" + tagSlug(tag); }

// Callers must not ask for this when every operation has its own page, as there are no group pages
// then.
std::string Context::groupUrl(const openapi::Tag& tag, const Locale& locale) const {
  if (configuration_.operationGranularity == OperationGranularity::Separate) {
    foundation::unreachable("group address without groups");
  }
  return withLocale("/groups/" + tagSlug(tag), tagAnchor(tag), locale);
}

std::string Context::groupUrl(const OperationGroup& group, const Locale& locale) const {
  switch (configuration_.operationGranularity) {
    case OperationGranularity::Group: return withLocale("/groups/" + group.slug, groupAnchor(group), locale);
    case OperationGranularity::Separate:
      // With a page for each operation, a group leads to its first one. A group without operations
      // falls through to the addresses below.
      if (!group.operations.empty()) return operationUrl(group.operations.front(), locale);
      break;
    case OperationGranularity::Merge: break;
  }
  if (configuration_.resourceGranularity != ResourceGranularity::Merge) {
    return withLocale("/operations", groupAnchor(group), locale);
  }
  // The page that opens the group, where the operations go on over pages.
  const std::vector<OperationGroup>& groups = operationGroups().groups;
  std::size_t page = 0;
  // Only a group that lies in the list itself has an entry in the table of pages, and its distance
  // from the start is its index. Any other group, such as one made just for a tag's page, is sent
  // to the first page.
  if (!groups.empty() && &group >= groups.data() && &group < groups.data() + groups.size()) {
    page = operationPages().groupPage[static_cast<std::size_t>(&group - groups.data())];
  }
  return withLocale(onePageUrlBase(page), groupAnchor(group), locale);
}

std::string Context::overviewUrl(const Locale& locale) const {
  if (const auto prefix = localePrefix(locale)) return sitePath(fmt::format("/{}#overview", *prefix));
  return sitePath("/#overview");
}

// The table is searched by key alone; the schema matters only for the fallback, where its title
// may give the name.
std::string Context::resourceName(const openapi::Schema* schema, const std::string& key) const {
  const auto& names = uniqueNames().resources;
  if (const auto found = names.find(key); found != names.end()) return found->second;
  return baseResourceName(schema, key);
}

std::string Context::resourceAnchor(const openapi::Schema* schema, const std::string& key) const {
  return replaced("resource_" + resourceName(schema, key), "/{}");
}

std::string Context::resourceUrl(const openapi::Schema* schema, const std::string& key, const Locale& locale) const {
  std::string base;
  if (configuration_.resourceGranularity == ResourceGranularity::Separate) {
    base = "/resources/" + foundation::toKebabCase(resourceName(schema, key));
  } else {
    // The single page is the site root: a bare anchor would lead nowhere from
    // the search page, whose sidebar holds the same links.
    if (schemasOnRootPage()) {
      base = "/";
    } else {
      // A key that is on no page leads to the first page of schemas.
      const auto found = resourcePages().pageOf.find(key);
      base = "/" + resourcePageName(found != resourcePages().pageOf.end() ? found->second : 0);
    }
  }
  return withLocale(base, resourceAnchor(schema, key), locale);
}

// The index page is addressed by its folder, so "index" gives "/de/" and "search" gives
// "/de/search" with the prefix "de". A slash at the front of the page's name is removed so that it
// does not double.
std::string Context::pageUrl(const std::string& page, const Locale& locale) const {
  std::string url = "/";
  if (const auto prefix = localePrefix(locale)) url += *prefix + "/";
  std::string_view name = page;
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  if (name != "index") url += name;
  return sitePath(url);
}

// Needs a document, which is read without a check. Site title and page title are joined by a dash;
// if one of them is empty the other stands alone, with no dash.
std::string Context::pageTitle(const std::optional<std::string>& page, const Locale& locale) const {
  const openapi::Info* info = document_->info();
  std::string title = info != nullptr ? translate(locale, info, "title", info->title()) : std::string();
  if (!page || page->empty()) return title;
  if (title.empty()) return *page;
  return title + " \u2014 " + *page;
}

nlohmann::json Context::headerData(const Locale& locale) const {
  const openapi::Info* info = document_->info();
  nlohmann::json header = {{"title", pageTitle(std::nullopt, locale)}, {"homeUrl", pageUrl("index", locale)}};
  if (info != nullptr && !info->version().empty()) header["version"] = info->version();
  // The link is set only when pages are written and search is on; otherwise the key is absent,
  // which a template can test for.
  if (configuration_.pages && configuration_.search) header["searchUrl"] = pageUrl("search", locale);
  return header;
}

nlohmann::json Context::htmlMeta(const std::optional<std::string>& title, const Locale& locale) const {
  nlohmann::json meta = nlohmann::json::object();
  if (locale) meta["lang"] = *locale;
  const auto& prefix = configuration_.htmlTitlePrefix;
  if (prefix || title) {
    std::string text = prefix.value_or("");
    // The separator needs text on both sides: "Docs" and "Pets" give "Docs - Pets", while an empty
    // prefix gives just "Pets".
    if (!text.empty() && title) text += " - ";
    if (title) text += *title;
    meta["title"] = text;
  }
  if (configuration_.author) meta["author"] = *configuration_.author;
  if (configuration_.description) meta["description"] = *configuration_.description;
  if (configuration_.generator) meta["generator"] = *configuration_.generator;
  if (configuration_.keywords) meta["keywords"] = *configuration_.keywords;
  return meta;
}

// Returns the selector's options as JSON text, or nothing with fewer than two locales, where there
// is nothing to choose. The selected value is the address for the current locale and is left out
// if that locale is not among the configured ones.
std::optional<std::string> Context::localeSelectorData(const std::function<std::string(const std::string&)>& urlOf,
                                                       const Locale& locale) const {
  if (configuration_.locales.size() < 2) return std::nullopt;
  nlohmann::json selector = {{"options", nlohmann::json::array()}};
  for (const std::string& each : configuration_.locales) {
    const std::string href = urlOf(each);
    selector["options"].push_back({{"href", href}, {"label", each}});
    if (each == locale) selector["value"] = href;
  }
  return selector.dump();
}

const nlohmann::json& Context::templateData() const {
  if (templateData_) return *templateData_;
  const Configuration& c = configuration_;
  nlohmann::json imports = nlohmann::json::object();
  // The components come in the order of the imports' object: each goes in at
  // its end, with no search, and one buffer serves every path.
  auto& members = imports.get_ref<nlohmann::json::object_t&>();
  std::string absolute;
  for (const auto& [name, path] : c.components) {
    absolute.clear();
    // A path that starts with the package's name is kept as it is. Any other is put under the
    // package's folder, with a slash added if it has none, so "a/B.astro" and "/a/B.astro" come
    // out alike.
    if (!path.starts_with(c.templatePackageName)) {
      absolute += c.templatePackageDir;
      if (!path.starts_with('/')) absolute += '/';
    }
    absolute += path;
    // The hint holds if the components come sorted by name. A wrong hint would cost a search but
    // still put the entry in its right place.
    members.emplace_hint(members.end(), name, foundation::singleQuoted(absolute));
  }
  templateData_ =
      nlohmann::json{{"packageName", c.templatePackageName},
                     {"packageSpec", c.templatePackageConfigured ? c.templatePackageSpec
                                                                 : std::string("file:") + kShippedTemplateFolder},
                     {"packageDir", c.templatePackageDir},
                     {"imports", std::move(imports)}};
  // Set only for the shipped templates, so the presence of this key tells the two cases apart.
  if (!c.templatePackageConfigured) (*templateData_)["packageFolder"] = std::string("./") + kShippedTemplateFolder;
  return *templateData_;
}

std::string Context::translate(const Locale& locale, const openapi::Node* node, const std::string& key,
                               const std::string& fallback) const {
  return translateOptional(locale, node, key, std::string_view(fallback)).value_or(fallback);
}

// Looks the text up in the catalogue by the pointer to the node's property, and returns the
// fallback when there is no locale, no catalogue or no entry. With no fallback either, the result
// is empty.
std::optional<std::string> Context::translateOptional(const Locale& locale, const openapi::Node* node,
                                                      const std::string& key,
                                                      std::optional<std::string_view> fallback) const {
  const auto copy = [&]() -> std::optional<std::string> {
    if (!fallback) return std::nullopt;
    return std::string(*fallback);
  };
  if (!locale) return copy();
  // The lock covers only the making of the pointer. It is released before the catalogue is
  // searched, so that threads do not wait for each other's lookups.
  std::unique_lock lock(sourceDocumentMutex());
  const std::string pointer = propertyPointer_(node, key);
  lock.unlock();
  if (catalogue_ != nullptr) {
    if (auto found = catalogue_->find(*locale, pointer)) return found;
  }
  return copy();
}

}  // namespace oxbeam::openapi_generator::doc_html
