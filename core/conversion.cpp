#include "core/conversion.h"

#include "core/convert_from_mm.h"
#include "core/quantity_text.h"

namespace kedrow {

std::string Convert(const TConversion& conversion, std::string_view cp932_text) {
  std::string text;
  AppendConvert(text, conversion, cp932_text);
  return text;
}

void AppendConvert(std::string& out, const TConversion& conversion, std::string_view cp932_text) {
  const TConversion& c = conversion;
  switch (c.direction) {
    case TDirection::FromMm:
      AppendConvertFromMm(out, cp932_text, c.target, c.digits, c.rule, c.decimal_separator);
      return;
    case TDirection::ToMm:
      out += EvaluateQuantityText(cp932_text, c.digits, c.rule, c.decimal_separator);
      return;
  }
}

}  // namespace kedrow
