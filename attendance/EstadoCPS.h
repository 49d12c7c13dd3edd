#pragma once
// Values of the attendance window's module, shared by its handlers and its
// save for the whole run.
namespace EstadoCPS {
// The check for earlier attendances inside the insurer's revision period is
// still due for the attendance being registered.
extern bool RevisaoPendente;
}
