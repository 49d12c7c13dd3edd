#pragma once
// The prints of the bed occupation map: the list of the inpatients ("Lista
// de Paciente Internados"), the vacant beds ("Relatório de Leitos Vagos")
// and the bedside sheet of one admission ("Ficha de Beira Leito"). They
// only read: who occupies a bed comes from the occupation procedure, and
// printing never changes the beds.
#include <QtCore/QDate>
#include <QtCore/QString>

namespace report {
struct Document;
}

namespace mapaleitos {

struct OpcoesLista {
    bool porAla = false;                // "Ordenar por ALa"
    bool porProfissional = false;       // "Ordenar por Profissional"
    bool exibirProfissional = false;    // "Exibir Profissional"
    QDate hoje = QDate::currentDate();
};

// "Lista de Paciente Internados": the inpatients at the end of today.
struct TListaPacDepInt {
    static report::Document Documento(const OpcoesLista& o);
};
// "Relatório de Leitos Vagos": the active beds nobody occupies now; no
// pages when there is none.
struct TMapaDesocupacao {
    static report::Document Documento();
};
// The bedside sheet of an admission; no pages when there is no such attendance.
struct TEtiquetaLeito {
    static report::Document Documento(int codigocps);
};

// "5-NeoNatal"... the kind of admission as the bedside sheet prints it.
QString tipoInternacao(const QString& tipoatend1, bool pediatriaParaNeonatal);

}  // namespace mapaleitos
