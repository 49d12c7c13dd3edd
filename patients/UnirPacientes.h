#pragma once
// "Unificar Pacientes": joins a patient registered twice. The patient shown
// in the shared patient dataset survives (destination); the user types the
// code of the duplicate (origin), whose history the database procedure
// UNIPACIENTE moves onto the destination before deleting the duplicate.

// Asks for the duplicate's code, checks the user's right, refuses the patient
// shown itself, compares name, birth date, mother and address, and runs the
// merge in a transaction of its own (all of it or nothing). A database error
// reaches the caller (the global handler shows it) with nothing changed.
void UnificarPacientes();
