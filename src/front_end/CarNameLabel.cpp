/*
 * Each late update copies the centre car's name to the label, or blanks it when the number has no
 * entry.
 */
#include "front_end/CarNameLabel.h"

namespace tq {

void CarNameLabel::LateUpdate() {
  const CarSelection* c = cars.get();
  UIText* t = label.get();
  if (!c || !t) return;
  const auto i = static_cast<std::size_t>(c->carSelected);
  const std::string& name = c->carSelected >= 0 && i < names.size() ? names[i] : std::string();
  if (t->text != name) t->text = name;
}

}  // namespace tq
