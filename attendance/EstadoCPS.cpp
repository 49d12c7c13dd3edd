/*
 * Holds the definition of one program-wide flag, false at start.
 */
#include "attendance/EstadoCPS.h"

namespace EstadoCPS {
bool RevisaoPendente = false;
}
