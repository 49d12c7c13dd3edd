#pragma once
// "Solicitação de Exames": the exam request sheet of the current attendance
// (Dados()->CPS1) on A4: the company and patient, one line per procedure
// item (optionally of one service kind), the laboratory observation and the
// patient's protocol with the delivery date and hours at the foot.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

namespace solexame {

// The requesting professional's council by CPS1.SOLTIPO ("01" "01-CRM/BA"); empty for an unknown code.
QString Conselho(const QString& solTipo);
// The exam kind of an item line: "Laboratório-Externo", "RX-Interno"...
QString TipoExame(const QString& aTipo, const QString& tipoProc);
// The result boxes of an item line: its height in form units (1/96 inch)
// and the nine captions.
struct Variaveis {
    int altura = 18;
    QStringList rotulos;
};
Variaveis VariaveisItem(const QString& codigoAmb, bool imprimeVariaveis);
// The delivery text of the protocol by the settings, in the order the
// sheet applies them.
QString TextoEntrega(const QString& entregaExameHorario, bool empresaTipo3, bool rodapeAutorizacao, bool semHora);
// The laboratory's guidance printed in TFicha_SOLEXAME2's protocol.
QStringList Orientacoes();
// Points of the delivery text: 8 below 100 characters, 7 up to 230, 6 above.
int FonteEntrega(const QString& texto);
// The code column: group and code for the public system (FROMCONVENIO 10)
// or a company of type 3, the code alone otherwise.
QString CodigoItem(const QString& codigoAmb, const QString& grupoSus, bool empresaTipo3, int fromConvenio);

}  // namespace solexame

class TFicha_SOLEXAME : public QObject {
    Q_OBJECT
public:
    explicit TFicha_SOLEXAME(QObject* parent = nullptr);
    ~TFicha_SOLEXAME() override;

    // The item lines; the opener narrows them with Filtra before the print.
    db::Query* CPS = nullptr;
    // The attendance's items, of one kind when `tipo` is not empty, of one
    // day when `dia` is valid and of the listed professionals when any.
    void Filtra(int codigoCps, const QString& tipo, const QDate& dia = {}, const QList<int>& medicos = {});
    // What the opener switches off for the kind printed.
    bool ColunaQuantidade = true;
    bool ColunaFilme = true;
    bool TituloTipoExame = true;

    // Set from the company parameter NaoExibirProfFichaSolExame at each run:
    // the item lines then leave out their professional.
    bool NaoExibirProfnoProc = false;
    // The installation's own sheets: a print of the attendance's selected
    // procedure line, which has no second list of the items.
    bool ExameSelecionado = false;
    // Running height, in form units, of the item lines printed so far.
    int Linha = 0;

    report::Document Documento();

protected:
    // 0 the default sheet; 1 and 2 the installation's own layouts
    // (TFicha_SOLEXAME1, TFicha_SOLEXAME2), chosen by ModeloSolicitacaoExame.
    int m_modelo = 0;
    // The second list of TFicha_SOLEXAME2 (the same items, shorter).
    db::Query* m_segundaLista = nullptr;
    QString m_tipo;
};
