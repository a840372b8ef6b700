/*
 * Sets SANE device options by name: each public method finds the option's index with FindOption,
 * then reads its descriptor to check type and constraint before calling sane_control_option.
 * Numbers are converted between SANE's fixed-point and integer words by the two helpers, and are
 * clamped to a range or moved to the nearest listed word before being set. String options are
 * matched without case against the device's list and written from a buffer of the option's
 * declared size.
 */
#include "sane_options.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace wexa::adapters {

namespace {

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

double ToNumber(SANE_Value_Type type, SANE_Word word) {
  return type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : static_cast<double>(word);
}

// Integer words are rounded by adding 0.5 before truncation, e.g. 299.6 becomes 300.
SANE_Word FromNumber(SANE_Value_Type type, double value) {
  return type == SANE_TYPE_FIXED ? SANE_FIX(value) : static_cast<SANE_Word>(value + 0.5);
}

}  // namespace

std::optional<int> SaneOptions::FindOption(const std::string& name) const {
  // Option 0 is SANE's option count, so the search starts at 1 and stops at the first index with
  // no descriptor; an inactive or unsettable option counts as absent.
  for (int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
    if (!d) return std::nullopt;
    if (d->name && name == d->name && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap)) return i;
  }
}

bool SaneOptions::SetNumber(const std::string& name, double value) {
  const auto index = FindOption(name);
  if (!index) return false;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, *index);
  // Only single-word numeric options are set; arrays and other types report false.
  if ((d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != static_cast<SANE_Int>(sizeof(SANE_Word)))
    return false;
  if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
    const double low = ToNumber(d->type, d->constraint.range->min), high = ToNumber(d->type, d->constraint.range->max);
    value = std::clamp(value, low, high);
  } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
    // The listed value nearest to the wanted one.
    const SANE_Word* list = d->constraint.word_list;
    // list[0] holds the count and the values follow from list[1]; e.g. {3, 75, 150, 300} with 200
    // wanted: 150 is 50 off, 300 is 100 off, so 150 is set. On a tie the earlier value stays,
    // since the test is strict.
    double best = ToNumber(d->type, list[1]);
    for (SANE_Word i = 1; i <= list[0]; ++i) {
      const double v = ToNumber(d->type, list[i]);
      if (std::abs(v - value) < std::abs(best - value)) best = v;
    }
    value = best;
  }
  SANE_Word word = FromNumber(d->type, value);
  // The info argument is null, so any adjustment the device makes to the value is not reported;
  // only the status decides the result.
  return sane_control_option(handle_, *index, SANE_ACTION_SET_VALUE, &word, nullptr) == SANE_STATUS_GOOD;
}

std::optional<std::string> SaneOptions::SetFirstOffered(const std::string& name, const std::vector<std::string>& wanted) {
  const auto index = FindOption(name);
  if (!index) return std::nullopt;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, *index);
  if (d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST) return std::nullopt;
  // Preference follows the order of wanted: each wanted value is tried against every offered
  // string before the next wanted value.
  for (const auto& want : wanted)
    for (const SANE_String_Const* offered = d->constraint.string_list; *offered; ++offered) {
      if (LowerCase(*offered) != LowerCase(want)) continue;
      // The buffer is zero-filled and at least one byte, and at most size minus one characters are
      // copied, so the string stays terminated, cut short if longer.
      std::vector<char> value(static_cast<std::size_t>(std::max<SANE_Int>(d->size, 1)), '\0');
      std::string(*offered).copy(value.data(), value.size() - 1);
      if (sane_control_option(handle_, *index, SANE_ACTION_SET_VALUE, value.data(), nullptr) == SANE_STATUS_GOOD)
        return std::string(*offered);
    }
  return std::nullopt;
}

std::optional<std::pair<double, double>> SaneOptions::Range(const std::string& name) {
  const auto index = FindOption(name);
  if (!index) return std::nullopt;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, *index);
  if (d->constraint_type != SANE_CONSTRAINT_RANGE) return std::nullopt;
  return std::pair{ToNumber(d->type, d->constraint.range->min), ToNumber(d->type, d->constraint.range->max)};
}

}  // namespace wexa::adapters
