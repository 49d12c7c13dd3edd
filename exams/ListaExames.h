#pragma once
// "Listagem de Exames Solicitados": the ward's list of the intercurrence
// exam items of a period, an insurer range and a procedure-code range,
// grouped by exam group, of the patients lying in a ward range, with the
// boxes "S - CH - L" ticked by hand (requested, film, report ready).
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <utility>

namespace report {
struct Document;
}

namespace listaexames {

struct Selecao {
    QDateTime data1, data2;   // the orders' moments, both ends included
    int convenio1 = 0, convenio2 = 0;
    QString codAmb1 = QStringLiteral("00000000"), codAmb2 = QStringLiteral("99999999");
    int ala1 = 0, ala2 = 0;   // an attendance without a bed lies in ward 0
};

// The group caption of an item code by its first two digits.
QString grupoDoCodigo(const QString& codigo);

// The code range of a main group (0 Laboratório, 1 Radiologia, 2
// Ultrasonografia, 3 Tomografia): the public system's codes when the first
// insurer of the range is 1, the CBHPM ones otherwise.
std::pair<QString, QString> faixaDoGrupo(int grupo, int primeiroConvenio);

// A limit as typed into the code range: a ten-digit code keeps its last
// eight digits (the items hold eight), a shorter one stays as it is.
QString limiteDoCodigo(const QString& texto);

}  // namespace listaexames

class TListaExames {
public:
    // The list; no page when no item matches.
    static report::Document Documento(const listaexames::Selecao& s);
};
