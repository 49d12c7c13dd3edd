#pragma once
// The insurer of the current attendance (the shared CPS1) as its prints see it.

// Its form kind (CONVENIO.FROMCONVENIO; 10 the public system), read from the
// database; 0 without an insurer.
int TipoConvenioAtendimento();

// The insurer of the current attendance (the shared CPS1) heads the prints
// with its own company, when it has one, for the life of this guard; company 1
// is current again when it goes, whatever happened meanwhile.
class EmpresaConvenio {
public:
    EmpresaConvenio();
    ~EmpresaConvenio();
    EmpresaConvenio(const EmpresaConvenio&) = delete;
    EmpresaConvenio& operator=(const EmpresaConvenio&) = delete;

private:
    bool m_mudou = false;
};
