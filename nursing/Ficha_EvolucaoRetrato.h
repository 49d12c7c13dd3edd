#pragma once
// The evolution listing sheet (portrait A4): evolutions of one attendance one
// after another, each with its author, council line and initials, and under
// a signed evolution its access key with a QR code of the signing service's
// check page (drawn here, the patient's data never leave the workstation).
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>
#include <vector>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
class ImageItem;
class Item;
class ShapeItem;
class Band;
}

class TFicha_EvolucaoRetrato : public QObject {
    Q_OBJECT
public:
    // `paisagem`: the same sheet on landscape A4 (the record's single-evolution print).
    explicit TFicha_EvolucaoRetrato(QObject* parent = nullptr, bool paisagem = false);
    ~TFicha_EvolucaoRetrato() override;

    // The evolutions; the caller writes its text (columns E.CODIGOCPS,
    // C.CODIGOPAC, E.DATAHORA, E.CONTEUDO, E.EVOLUCAO, E.USER1, C.CONVENIO,
    // C.CODIGOPLA, P.A_NOME, P.NASC, E.TIPO, E.HASH) and its parameters.
    db::Query* Evolucao = nullptr;
    // Kind of listing: chooses the title (10 "Evoluções"); others keep it.
    int I = 0;
    QString w_Titulo = QStringLiteral("Evolução Médica");
    QString w_Leito, w_Idade, w_DiaDaSemana, w_usuario, funcao, coren, w_Sinais;

    report::Report& QuickRep() { return *m_relatorio; }
    // Every evolution of the attendance, vital-signs rows left out, oldest
    // first, under the title "Evoluções"; false when it has none.
    bool AbreAtendimento(int codigoCps);
    // One evolution (key EVOLUCAO); false when it does not exist.
    bool AbreEvolucao(int chave);
    // The evolutions of an attendance written from the first moment of `de`
    // to the last of `ate`, oldest first: of kind `tipo` (empty: every kind,
    // the vital-signs rows left out) and, with `usuario` > 0, of that author
    // only; false when there are none.
    bool AbrePeriodo(int codigoCps, const QString& tipo, const QDate& de, const QDate& ate, int usuario);
    // The same from the moment `de` through the whole second `ate`.
    bool AbrePeriodo(int codigoCps, const QString& tipo, const QDateTime& de, const QDateTime& ate, int usuario);
    // Opens Evolucao and lays the sheet out; it stays open for the caller.
    report::Document Documento();

    // The title of a kind of listing; empty for a kind without one.
    static QString TituloDoTipo(int i);
    // The council line of an evolution of kind `tipo`: empty without a
    // registration; a nurse's line shows the user's own number.
    static QString LinhaConselho(const QString& tipo, const QString& registro, const QString& matricula,
                                 const QString& tipoConselho);
    // The vital signs and marks of an evolution row in one line (the columns
    // the query lacks count as empty); `retrato` leaves out an IV of 0.
    static QString LinhaSinais(db::Query& ev, bool retrato);
    // What the QR code under a signed evolution holds.
    static QString EnderecoConsulta(const QString& servico, const QString& cpf, const QString& chave);

private:
    void QRBand1BeforePrint();
    void QuickRepBeforePrint();

    std::unique_ptr<report::Report> m_relatorio;
    std::unique_ptr<db::Query> m_empresa;
    QString m_convenio;
    report::ImageItem* m_assinatura = nullptr;
    report::ShapeItem* m_linha = nullptr;
    report::Item* m_sinais = nullptr;
    report::Item* m_texto = nullptr;
    report::Band* m_rodape = nullptr;
    bool m_impressoPor = true;
    bool m_maisDados = false;
    bool m_paisagem = false;
    // The portrait sheet of one evolution (AbreEvolucao), and its signer below the text.
    bool m_modelo2 = false;
    bool m_abaixo = false;
    std::vector<report::Item*> m_coluna;
    report::ImageItem* m_assinaturaAbaixo = nullptr;
    report::ShapeItem* m_linhaAbaixo = nullptr;
};
