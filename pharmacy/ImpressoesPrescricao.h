#pragma once
// The items sheet of a prescription ("Itens da Prescrição") belongs to the
// prescription subsystem, which stands above the pharmacy: it hands the
// sheet to the order window here when it registers its windows.
#include <functional>

namespace report {
struct Document;
}

namespace farmacia {

// The pages of the items sheet of prescription `n`; unset: no sheet.
std::function<report::Document(int n)>& fichaItensPrescricao();

}  // namespace farmacia
