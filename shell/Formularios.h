#pragma once
// Fills a registry of print forms with every form the program prints.
namespace report {
class FormRegistry;
}

// Calls the registerForms function of every subsystem directory that
// registers print forms. A form joins the full-length layout checks by being
// registered there.
void RegistraFormularios(report::FormRegistry& registro);
