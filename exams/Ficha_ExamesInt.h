#pragma once
// The sheets of an intercurrence exam order (EXAMES1 with its items
// EXAMES2): the request "Solicitação De Exames" (or "Solicitação De
// Interconsultas"), one block of items per group, each closed by the
// justification and the professional's signature; and the specialist
// evaluation "Avaliação de Especialista" of the order's first item, with the
// consultation report written back on the order.
#include <QtCore/QString>
#include <QtGui/QImage>
#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
struct Document;
}  // namespace report

namespace fichaexames {

// The procedure code as the sheets print it: c1c2.c3c4.c5c6c7-c8 for an
// eight-character code; in a public-health company (`publico`) the item's
// group and a point first ("02.04.03.017-0"). Other codes as they are.
QString codigoImpresso(const QString& codigoAmb, const QString& grupoSus, bool publico);

// How the items are grouped into sheets blocks: by type alone (public-health
// company), by type and the first 4 characters of the code (insurer with a
// CBHPM table), else by type and the first 2.
enum class Agrupamento { Tipo, TipoCbhpm, TipoAmb };
Agrupamento agrupamento(const QString& tipoEmpresa, const QString& tabCbhpm);
QString valorGrupo(Agrupamento a, const QString& tipo, const QString& codigo);

// Copies of a request: the parameter NumCopiaSolExames when it is a whole
// number above 0, else 2.
int copias(const QString& numCopiaSolExames);

// The order's bar code: its number left-padded with zeros to 12 digits.
QString codigoBarras(qint64 nota);

}  // namespace fichaexames

// The request sheet of an order.
class TFicha_ExamesInt {
public:
    TFicha_ExamesInt();
    ~TFicha_ExamesInt();

    qint64 Nota = 0;   // A_NOTAMED
    fichaexames::Agrupamento Grupo = fichaexames::Agrupamento::TipoAmb;
    int Copias = 2;
    // The professional's signature picture; none: no picture on the sheet.
    QImage Assinatura;

    std::unique_ptr<report::Report> monta();

private:
    std::unique_ptr<db::Query> Exames1, Exames2;
};

// The specialist evaluation sheet of an order.
class TFicha_ExamesInt2 {
public:
    TFicha_ExamesInt2();
    ~TFicha_ExamesInt2();

    qint64 Nota = 0;
    int Copias = 2;
    // The professional's initials (PrescricaoDigital "S"); none: no picture.
    QImage Assinatura;

    std::unique_ptr<report::Report> monta();

private:
    std::unique_ptr<db::Query> Exames1, Exames2;
};
