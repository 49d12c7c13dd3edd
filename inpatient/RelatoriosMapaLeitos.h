#pragma once
// The prints of the bed occupation map: the list of the admitted patients
// ("Lista de Paciente Internados"), the vacant beds ("Relatório de Leitos
// Vagos") and one patient's bedside sheet. A print only reads: the beds'
// occupants are the bed rules' business, never the list's.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace report {
struct Document;
}

namespace mapaleitos {

// The options of the map's bottom panel that shape the inpatient list.
struct OpcoesLista {
    bool porAla = false;             // "Ordenar por ALa": grouped by ward
    bool porProfissional = false;    // "Ordenar por Profissional": grouped by professional
    bool exibeProfissional = false;  // "Exibir Profissional": the fourth column
    QDate dia = QDate::currentDate();
};

// The bed of the admission's newest bed period; empty without periods.
QString leitoAtual(qint64 codigocps);

}  // namespace mapaleitos

class TListaPacDepInt {
public:
    report::Document Documento(const mapaleitos::OpcoesLista& opcoes);
};

class TMapaDesocupacao {
public:
    // Every active bed nobody occupies now, by ward; no pages when none.
    report::Document Documento();
};

class TEtiquetaLeito {
public:
    QString w_Leito;  // the sector the opener names
    // The sheet of that attendance, under the company of its insurer when
    // the insurer has one (the shared company row is left as it was).
    report::Document Documento(qint64 codigocps);
};
