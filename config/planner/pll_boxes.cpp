/*
 * Copies the eight divider boxes to a set of texts and back, one box per field, without parsing or
 * checking them.
 */
#include "config/planner/pll_boxes.h"

#include <QLineEdit>
#include <string>

namespace config::planner {
namespace {

std::string Text(const QLineEdit* box) {
  return box->text().toStdString();
}

void SetText(QLineEdit* box, const std::string& text) {
  const QString wanted = QString::fromStdString(text);
  if (box->text() != wanted) box->setText(wanted);
}

}  // namespace

core::planner::PllFieldTexts ReadPllBoxes(const PllBoxes& c) {
  // The initialisers go by position and are all strings, so a swapped pair would still compile and
  // put a text into the wrong field.
  return core::planner::PllFieldTexts{Text(c.GPS),   Text(c.N31),    Text(c.N2_HS),  Text(c.N2_LS),
                                      Text(c.N1_HS), Text(c.NC1_LS), Text(c.NC2_LS), Text(c.BW)};
}

void WritePllBoxes(const PllBoxes& c, const core::planner::PllFieldTexts& texts) {
  SetText(c.GPS, texts.GPS);
  SetText(c.N31, texts.N31);
  SetText(c.N2_HS, texts.N2_HS);
  SetText(c.N2_LS, texts.N2_LS);
  SetText(c.N1_HS, texts.N1_HS);
  SetText(c.NC1_LS, texts.NC1_LS);
  SetText(c.NC2_LS, texts.NC2_LS);
  SetText(c.BW, texts.BW);
}

}  // namespace config::planner
