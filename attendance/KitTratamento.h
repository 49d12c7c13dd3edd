#pragma once
// The kit launch into a treatment of the admission shown, for the inpatient
// account page: the kit lookup (how many kits, launch date, professional),
// then every item of the kit into the treatment's lines.
class QDate;
class QWidget;
namespace pacote {
struct Kit;
}

namespace kittratamento {

// The kit lookup with its launch panel (how many kits, the launch date
// starting at `data`, the professional). False when the user leaves it.
bool EscolheKit(const QDate& data, pacote::Kit& kit);

// `inter2no` is the treatment's key (INTER2NO); nothing happens when the
// lookup is left or the treatment's lines are being typed.
void LancaKit(double inter2no, QWidget* janela);

}  // namespace kittratamento
