#include "nursing/Ficha_EvolucaoRetrato.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QMetaType>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <iterator>
#include <vector>

#include "core/Datas.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "nursing/ImpressoEnf.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

// One value of a row looked up by a bound key; empty without the row.
QString evolRetValor(const QString& sql, const QVariant& chave)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("CHAVE"), chave);
    q.open();
    // A null column gives the same empty text as a missing row, so callers need only one test.
    return q.isEmpty() || q.field(0)->isNull() ? QString() : q.field(0)->asString().trimmed();
}

// The first stored picture of that kind and name in the image bank; null without one.
QImage evolRetImagem(const QString& tipo)
{
    TSGBD* s = SGBD();
    // The image bank is optional: without a connection or a database name the function returns a
    // null image before any query is made.
    if (!s->Imagens || s->Imagens->databaseName().trimmed().isEmpty()) return {};
    db::Query q(s->Imagens, s->TransImagens);
    q.setSql(QStringList{QStringLiteral("select IMAGEM, NOME, USER1 from IMAGENS"), QStringLiteral("where TIPO = :Tipo and NOME = :NOME"),
                         QStringLiteral("ORDER BY CODIGO ASC")});
    q.setParam(QStringLiteral("Tipo"), tipo);
    q.setParam(QStringLiteral("NOME"), QStringLiteral("RUBRICA"));
    q.open();
    if (q.isEmpty() || q.field(0)->isNull()) return {};
    // QImage::fromData also returns a null image when the bytes are not a picture it can decode,
    // so such a row prints like a missing one. The picture is read as field 0, so IMAGEM must stay
    // the first selected column.
    return QImage::fromData(q.field(0)->value().toByteArray());
}

// The order follows QDate::dayOfWeek, which counts from 1 for Monday to 7 for Sunday;
// QRBand1BeforePrint subtracts 1 to index it.
const char* const evolRetDias[] = {"Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira", "Sexta-feira", "Sabado", "Domingo"};

// Heights of the electronic-signature band, mm.
constexpr double kEvolRetAltaQR = 24;
constexpr double kEvolRetBaixaQR = 1;

}  // namespace

TFicha_EvolucaoRetrato::TFicha_EvolucaoRetrato(QObject* parent, bool paisagem)
    : QObject(parent), m_relatorio(std::make_unique<report::Report>()), m_paisagem(paisagem)
{
    using namespace report;
    Evolucao = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    m_empresa = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    m_empresa->setSql(QStringLiteral("SELECT * FROM EMPRESAS WHERE CODIGO = :EMPRESA"));
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Evoluções");
    r.setPage(Paper::A4, paisagem ? Orientation::Landscape : Orientation::Portrait, {8, 8, 8, 8});
    // The detail band follows the rows of this query, and the lambdas below read whichever row is
    // current when they are called.
    r.setDataSet(Evolucao);
    // With 8 mm margins L is 194 in portrait (210 - 16) and 281 in landscape (297 - 16). Positions
    // written as L minus something follow the right edge, the others stay fixed in both layouts.
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    // The lambdas outlive this constructor, so they capture ev, emp and the item pointers by
    // value; a captured reference to one of these locals would dangle by the time of the print.
    db::Query* ev = Evolucao;
    // The insurer's company when it has one, else the company of the session.
    const auto emp = [this]() { return m_empresa->active() && !m_empresa->isEmpty() ? m_empresa.get() : DadosEmpresa()->Empresas; };

    Band& tit = r.addBand(BandType::Title, 24);
    // Settles the bed and the title before the title and header expressions read them. The bed
    // belongs to the row current at this moment, the first one after QuickRepBeforePrint, so a
    // listing shows the bed of its earliest evolution.
    tit.beforePrint = [this, ev](Band&) {
        // Attendances with CODIGOPLA "2" print a fixed text and skip the bed lookup altogether.
        if (impressoenf::campo(ev, "CODIGOPLA") == QLatin1String("2")) {
            w_Leito = QStringLiteral("Emergência");
        } else if (ev->active() && !ev->isEmpty()) {
            // Cleared first, so an attendance without a bed period prints blank and not the bed of
            // an earlier print.
            w_Leito.clear();
            db::Query leito(SGBD()->Fatura, SGBD()->TransFatura);
            leito.setSql(QStringList{QStringLiteral("SELECT Inter4.DATAFIM, Inter4.HORAFIM, Inter4.CODIGOINT,"),
                                     QStringLiteral("Inter4.LEITO, Alas.A_NOME AS ALA, Leitos.A_NOME AS NOMELEITO"),
                                     QStringLiteral("FROM INTER4 Inter4"), QStringLiteral("INNER JOIN ALAS alas on ( Alas.A_ALA = Inter4.A_ALA )"),
                                     QStringLiteral("INNER JOIN Leitos Leitos on ( Leitos.LEITO = Inter4.LEITO )"),
                                     // The bed period in force at the evolution's minute: one that began
                                     // later the same day is not yet the patient's bed.
                                     QStringLiteral("WHERE Inter4.CODIGOINT = :CODIGOCPS and (inter4.data < :dia or (inter4.data = :dia and "
                                                    "COALESCE(Inter4.HORA, TIME '00:00') <= :hora))"),
                                     QStringLiteral("ORDER BY Inter4.data desc, Inter4.HORA desc, Inter4.DATAFIM DESC, Inter4.HORAFIM DESC")});
            const QDateTime quando = ev->fieldByName(QStringLiteral("DATAHORA"))->asDateTime();
            leito.setParam(QStringLiteral("CODIGOCPS"), ev->fieldByName(QStringLiteral("CODIGOCPS"))->value());
            leito.setParam(QStringLiteral("dia"), quando.date());
            // The seconds are raised to 59 so that the whole minute counts: for an evolution at
            // 14:30:05 a bed begun at 14:30:40 is accepted and one begun at 14:31:00 is not. A
            // period without an hour counts as begun at 00:00 of its day.
            leito.setParam(QStringLiteral("hora"), QTime(quando.time().hour(), quando.time().minute(), 59));
            leito.open();
            // The rows come newest first, so the first one is the bed wanted. The joins are inner:
            // a period whose ward or bed is not registered gives no row.
            if (!leito.isEmpty() && !leito.fieldByName(QStringLiteral("LEITO"))->isNull())
                w_Leito = impressoenf::campo(&leito, "ALA") + QStringLiteral(",") + impressoenf::campo(&leito, "NOMELEITO");
        } else {
            w_Leito.clear();
        }
        // The title is settled in steps: QuickRepBeforePrint has already applied the one for I, a
        // title in the user's ini file replaces it, and the parameter below acts on the result.
        const QString titulo =
            Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("Evolucao"), QStringLiteral("Titulo")).trimmed() : QString();
        if (!titulo.isEmpty()) w_Titulo = titulo;
        // Only the exact text "Evolução de Enfermagem" is renamed, so titles of other kinds and
        // custom ones pass through. The comparison must come after the ini title has been applied.
        // A title already renamed no longer matches, so printing again changes nothing.
        if (LeParametro(QStringLiteral("TituloEvolucaoAnotacaoEnf")) == QLatin1String("S") &&
            w_Titulo == QStringLiteral("Evolução de Enfermagem"))
            w_Titulo = QStringLiteral("Evolução e Anotação de Enfermagem");
        return true;
    };
    tit.addExpression(0, 0, L, 6, [emp] { return impressoenf::campo(emp(), "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true);
    tit.addExpression(0, 6, L, 4, [emp] {
        return QStringLiteral("Endereço: ") + impressoenf::campo(emp(), "ENDERECO") + QStringLiteral("  Cidade..: ") + impressoenf::campo(emp(), "CIDADE");
    }).font = normal;
    tit.addExpression(0, 10, L, 4, [emp] {
        return QStringLiteral("CNPJ: ") + impressoenf::campo(emp(), "CNPJ") + QStringLiteral("  E-mail..: ") + impressoenf::campo(emp(), "EMAIL") +
               QStringLiteral("  Telefone: ") + impressoenf::campo(emp(), "TELEFONE");
    }).font = normal;
    tit.addExpression(0, 16, L, 7, [this] { return w_Titulo; }).setFont(Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;

    Band& col = r.addBand(BandType::ColumnHeader, 10);
    // Long ward, bed and insurer names take more lines; the band grows.
    col.autoStretch = true;
    col.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    col.addLabel(0, 1, 20, 4, QStringLiteral("Atendimento"), negrito);
    col.addExpression(20, 1, 20, 4, [ev] { return impressoenf::campo(ev, "CODIGOCPS"); }).font = normal;
    col.addLabel(42, 1, 18, 4, QStringLiteral("Prontuário"), negrito);
    col.addExpression(60, 1, 20, 4, [ev] { return impressoenf::campo(ev, "CODIGOPAC"); }).font = normal;
    col.addLabel(82, 1, 11, 4, QStringLiteral("Nome:"), negrito);
    col.addExpression(93, 1, L - 93, 4, [ev] { return impressoenf::campo(ev, "A_NOME"); }).font = normal;
    col.addLabel(0, 5, 18, 4, QStringLiteral("Ala/Leito:"), negrito);
    col.addExpression(18, 5, 52, 4, [this] { return w_Leito; }).font = normal;
    col.addLabel(72, 5, 17, 4, QStringLiteral("Convênio:"), negrito);
    col.addExpression(89, 5, 50, 4, [this] { return m_convenio; }).font = normal;
    col.addLabel(141, 5, 10, 4, QStringLiteral("Nasc:"), negrito);
    col.addExpression(151, 5, 18, 4, [ev] {
        // A closed or empty query, an absent column and a null date all leave the cell blank.
        db::Field* f = ev->active() && !ev->isEmpty() ? ev->findField(QStringLiteral("NASC")) : nullptr;
        return f && !f->isNull() ? f->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }).font = normal;
    col.addLabel(171, 5, 11, 4, QStringLiteral("Idade:"), negrito);
    col.addExpression(182, 5, L - 182, 4, [this] { return w_Idade; }).font = normal;
    // The mother's and the social name, where the company asks for more of the patient (MAISDADOSPAC).
    // Without them the line keeps no height (the band stays, so the one under it still prints).
    Band& maisDados = col.addChild(5);
    // The order matters to the two lines below: 1 and 3 are the values, which get the normal font,
    // while 0 and 2 are the bold captions.
    std::vector<Item*> itensMaisDados{&maisDados.addLabel(0, 0.5, 12, 4, QStringLiteral("Mãe:"), negrito),
                                      &maisDados.addExpression(12, 0.5, 80, 4, [ev] { return impressoenf::campo(ev, "MAE"); }),
                                      &maisDados.addLabel(94, 0.5, 24, 4, QStringLiteral("Nome Social:"), negrito),
                                      &maisDados.addExpression(118, 0.5, L - 118, 4, [ev] { return impressoenf::campo(ev, "APELIDO"); })};
    itensMaisDados[1]->font = normal;
    itensMaisDados[3]->font = normal;
    maisDados.beforePrint = [this, itensMaisDados](Band& b) {
        // Height and visibility are written in both cases because the same band serves later
        // prints, for which the parameter may have changed.
        b.height = m_maisDados ? 5 : 0.1;
        for (Item* i : itensMaisDados) i->visible = m_maisDados;
        return true;
    };
    Band& titulos = maisDados.addChild(5);
    const QColor prata(192, 192, 192);
    Item& fundo = titulos.addLabel(0, 0, L, 5, QString(), negrito);
    fundo.background = prata;
    titulos.addLabel(1, 0.5, 30, 4, QStringLiteral("Registro"), negrito);
    titulos.addLabel(32, 0.5, 40, 4, QStringLiteral("Data e Hora"), negrito);
    titulos.addLabel(L - 55, 0.5, 50, 4, QStringLiteral("Assinatura"), negrito).align = Align::Center;

    Band& det = r.addBand(BandType::Detail, 28);
    det.autoStretch = true;
    // The items of this band read w_DiaDaSemana, w_Sinais, w_usuario, funcao and coren, so those
    // must be filled for the row before the band is printed.
    det.beforePrint = [this](Band&) {
        QRBand1BeforePrint();
        return true;
    };
    det.addExpression(1, 1, 20, 4, [ev] { return impressoenf::campo(ev, "EVOLUCAO"); }).font = negrito;
    det.addExpression(32, 1, 28, 4, [ev] {
        const QDateTime d = ev->fieldByName(QStringLiteral("DATAHORA"))->asDateTime();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy hh:mm")) : QString();
    }).font = negrito;
    det.addExpression(62, 1, 30, 4, [this] { return w_DiaDaSemana; }).font = normal;
    // The vital-signs line above the text; without signs the text moves up.
    Item& sinais = det.addMemo(1, 6, L - 64, 4, [this] { return w_Sinais; });
    sinais.font = normal;
    // The text starts at the same top as the signs line; QRBand1BeforePrint moves it down when
    // there are signs. The width leaves room for the signer: in portrait it is 194 - 64 = 130, so
    // the text ends at 131 and the signer's column begins at 134.
    Item& texto = det.addMemo(1, 6, L - 64, 5, [ev] { return text::plainTextOf(impressoenf::campo(ev, "CONTEUDO")); });
    texto.font = normal;
    // These pointers are kept so that QRBand1BeforePrint can change the items for each row. The
    // items belong to bands of m_relatorio and are usable only as long as it lives.
    m_sinais = &sinais;
    m_texto = &texto;
    m_assinatura = &det.addImage(L - 55, 1, 50, 16, QImage());
    m_linha = &det.addShape(L - 55, 17, 50, 0.3, ShapeType::HorizontalLine);
    // The first three entries are the signer's lines, which the loop below centres by index, so
    // they must stay in front. The fourth is the rule that closes the row; it is in the list
    // because it must disappear with them when the signer moves below the text.
    m_coluna = {&det.addExpression(L - 60, 18, 60, 4, [this] { return w_usuario; }),
                &det.addExpression(L - 60, 22, 60, 3, [this] { return funcao; }),
                &det.addExpression(L - 60, 25, 60, 3, [this] { return coren; }),
                &det.addShape(0, 27.7, L, 0.2, ShapeType::HorizontalLine)};
    for (int i = 0; i < 3; ++i) m_coluna[i]->setFont(i == 0 ? normal : Font(QStringLiteral("Arial"), 7)).align = Align::Center;

    // The portrait sheet of one evolution may put the signer below the text, centred
    // (NaoExibirRodapeEvol other than "N"); elsewhere this band keeps no height.
    Band& abaixo = det.addChild(0.1);
    // This picture and the rule under it are 50 wide and start at L / 2 - 25, which centres them:
    // from 72 to 122 on the portrait sheet.
    m_assinaturaAbaixo = &abaixo.addImage(L / 2 - 25, 1, 50, 16, QImage());
    m_linhaAbaixo = &abaixo.addShape(L / 2 - 25, 17, 50, 0.3, ShapeType::HorizontalLine);
    std::vector<Item*> itensAbaixo{&abaixo.addExpression(L / 2 - 40, 18, 80, 4, [this] { return w_usuario; }),
                                   &abaixo.addExpression(L / 2 - 40, 22, 80, 3, [this] { return funcao; }),
                                   &abaixo.addExpression(L / 2 - 40, 25, 80, 3, [this] { return coren; }),
                                   &abaixo.addShape(0, 28.7, L, 0.2, ShapeType::HorizontalLine)};
    for (int i = 0; i < 3; ++i) itensAbaixo[i]->setFont(i == 0 ? normal : Font(QStringLiteral("Arial"), 7)).align = Align::Center;
    abaixo.beforePrint = [this, itensAbaixo](Band& b) {
        b.height = m_abaixo ? 29 : 0.1;
        for (Item* i : itensAbaixo) i->visible = m_abaixo;
        // The picture and its line are only ever switched off here. When the band is in use,
        // QRBand1BeforePrint has already chosen which of the two shows, and setting both visible
        // would undo that choice.
        if (!m_abaixo) {
            m_assinaturaAbaixo->visible = false;
            m_linhaAbaixo->visible = false;
        }
        return true;
    };

    // BandaAssinaturaEletronica: the access key of a signed evolution and its QR code.
    Band& eletronica = abaixo.addChild(kEvolRetAltaQR);
    // HASH is the access key; without one this caption and the key beside it come out empty by
    // themselves, so the hook below has only the QR code to hide.
    Item& rotulo = eletronica.addExpression(26, 4, 120, 4, [ev] {
        return impressoenf::campo(ev, "HASH").isEmpty() ? QString() : QStringLiteral("Consulte pela chave de acesso em:");
    });
    rotulo.font = normal;
    Item& chave = eletronica.addExpression(26, 9, 160, 4, [ev] { return impressoenf::campo(ev, "HASH"); });
    chave.font = negrito;
    // The address is put together for each row from the service parameter, the patient's CPF and
    // the key. An unsigned row returns before the patient lookup, which saves a query per row in a
    // long listing.
    BarcodeItem& qr = eletronica.addBarcode(1, 1, 22, 22, BarcodeType::QrCode, [ev] {
        const QString hash = impressoenf::campo(ev, "HASH");
        if (hash.isEmpty()) return QString();
        const QString cpf = evolRetValor(QStringLiteral("SELECT A_CPF FROM PACIENTE WHERE CODIGOPAC = :CHAVE"),
                                         ev->fieldByName(QStringLiteral("CODIGOPAC"))->value());
        return EnderecoConsulta(LeParametro(QStringLiteral("WEBSERVICEPD")), cpf, hash);
    });
    qr.showText = false;
    BarcodeItem* qrItem = &qr;
    eletronica.beforePrint = [ev, qrItem](Band& b) {
        const bool assinada = !impressoenf::campo(ev, "HASH").isEmpty();
        // An unsigned evolution shrinks the band from 24 to 1, so rows without a key do not leave
        // a gap the size of the QR code between them.
        b.height = assinada ? kEvolRetAltaQR : kEvolRetBaixaQR;
        qrItem->visible = assinada;
        return true;
    };

    Band& rod = r.addBand(BandType::PageFooter, 6);
    // Kept because the footer's hook is set anew in QuickRepBeforePrint, where the parameter is
    // read for each print.
    m_rodape = &rod;
    const Font pequena(QStringLiteral("Arial"), 7);
    Item& faixa = rod.addLabel(0, 0.5, L, 4.5, QString(), pequena);
    faixa.background = prata;
    rod.addExpression(2, 1, 20, 4, [this] { return m_impressoPor ? QStringLiteral("Impresso por:") : QString(); }).font = pequena;
    rod.addExpression(22, 1, 70, 4, [this] {
        return m_impressoPor ? impressoenf::campo(DadosUsuarios()->Vendedor, "A_NOME") : QString();
    }).font = pequena;
    rod.addSystemData(110, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rod.addLabel(L - 45, 1, 43, 4, paisagem ? QStringLiteral("Ficha_Evolucao") : QStringLiteral("Ficha_EvolucaoRetrato"), pequena).align =
        Align::Right;
}

TFicha_EvolucaoRetrato::~TFicha_EvolucaoRetrato() = default;

// Lists the evolutions of the whole attendance in order of time. The result tells whether there is
// anything to print; the query stays open for the layout either way.
bool TFicha_EvolucaoRetrato::AbreAtendimento(int codigoCps)
{
    Evolucao->close();
    Evolucao->setSql(QStringList{
        QStringLiteral("SELECT E.CODIGOCPS, C.CODIGOPAC, E.DATAHORA, E.CONTEUDO, E.EVOLUCAO, E.DATA1, E.DATA2, E.USER1, E.USER2, E.IMPRESSO, "
                       "C.CONVENIO, P.A_NOME, P.NASC, E.TIPO, C.CODIGOPLA, E.HASH"),
        QStringLiteral("FROM EVOLUCAOENF E"), QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS=E.CODIGOCPS)"),
        QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC=C.CODIGOPAC)"),
        QStringLiteral("WHERE E.CODIGOCPS = :CODIGOCPS AND E.CONTEUDO<>'SINAIS VITAIS' "), QStringLiteral("ORDER BY E.DATAHORA, E.TIPO")});
    Evolucao->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    // 10 picks the general title "Evoluções" in TituloDoTipo, since this listing mixes all kinds.
    I = 10;
    m_modelo2 = false;
    Evolucao->open();
    return !Evolucao->isEmpty();
}

namespace {

// The columns every listing of the sheet reads.
const QString kEvolRetColunas = QStringLiteral(
    "SELECT E.CODIGOCPS, C.CODIGOPAC, E.DATAHORA, E.CONTEUDO, E.EVOLUCAO, E.DATA1, E.DATA2, E.USER1, E.USER2, E.IMPRESSO, "
    "C.CONVENIO, P.A_NOME, P.NASC, E.TIPO, C.CODIGOPLA, E.HASH, P.MAE, P.APELIDO");
// The vital signs and marks that one evolution's sheet prints above its text.
const QString kEvolRetSinais = QStringLiteral(
    ", E.TEMPERATURA, E.FR, E.FC, E.PAS, E.PAD, E.PAM, E.PIC, E.SO2, E.GLICEMIA, E.DOR, E.VO, E.IV, E.MED, E.SANGUE, E.DIURESE, "
    "E.GI, E.DRE, E.SONOLENCIA, E.CONFUSAOMENTAL, E.AGITACAO, E.COMA, E.DISPNEIA, E.NECESSITAO2");

}  // namespace

// Loads a single evolution by its number, without filtering by kind. This is the only opening that
// selects the vital-sign columns; in the listings LinhaSinais does not find them, returns an empty
// line, and the text keeps its upper position.
bool TFicha_EvolucaoRetrato::AbreEvolucao(int chave)
{
    Evolucao->close();
    Evolucao->setSql(QStringList{kEvolRetColunas + kEvolRetSinais, QStringLiteral("FROM EVOLUCAOENF E"), QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS=E.CODIGOCPS)"),
                                 QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC=C.CODIGOPAC)"), QStringLiteral("WHERE E.EVOLUCAO = :EVOLUCAO"),
                                 QStringLiteral("ORDER BY E.DATAHORA")});
    Evolucao->setParam(QStringLiteral("EVOLUCAO"), chave);
    // 0 has no title in TituloDoTipo, so w_Titulo stays as it was before the print.
    I = 0;
    // Only the portrait sheet of one evolution may place the signer below the text; the listings
    // set this to false, so an earlier single print does not carry over to them.
    m_modelo2 = !m_paisagem;
    Evolucao->open();
    return !Evolucao->isEmpty();
}

bool TFicha_EvolucaoRetrato::AbrePeriodo(int codigoCps, const QString& tipo, const QDate& de, const QDate& ate, int usuario)
{
    // Both days count whole: the end becomes 23:59:59, and the other overload turns that into
    // "before 00:00:00 of the next day".
    return AbrePeriodo(codigoCps, tipo, QDateTime(de, QTime(0, 0)), QDateTime(ate, QTime(23, 59, 59)), usuario);
}

bool TFicha_EvolucaoRetrato::AbrePeriodo(int codigoCps, const QString& tipo, const QDateTime& de, const QDateTime& ate, int usuario)
{
    Evolucao->close();
    // The last second counts whole: up to, not including, the first moment after it.
    QString condicao = QStringLiteral("WHERE E.CODIGOCPS = :CODIGOCPS AND E.DATAHORA >= :DE AND E.DATAHORA < :ATE");
    // With a kind given, only that kind is listed, vital-sign entries included if they carry it.
    // Without one those entries are left out, and so are rows with a null CONTEUDO, because in SQL
    // a comparison with null is not true.
    condicao += tipo.isEmpty() ? QStringLiteral(" AND E.CONTEUDO<>'SINAIS VITAIS'") : QStringLiteral(" AND E.TIPO = :TIPO");
    // A user of 0 or less means everyone. The USUARIO and TIPO parameters are set further down
    // under the same conditions that put them into the SQL, and the two places must change
    // together.
    if (usuario > 0) condicao += QStringLiteral(" AND E.USER1 = :USUARIO");
    Evolucao->setSql(QStringList{kEvolRetColunas, QStringLiteral("FROM EVOLUCAOENF E"), QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS=E.CODIGOCPS)"),
                                 QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC=C.CODIGOPAC)"), condicao,
                                 QStringLiteral("ORDER BY E.DATAHORA, E.TIPO")});
    Evolucao->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    // Rebuilding the time drops the milliseconds. An end of 14:30:20.700 becomes 14:30:20 and the
    // limit 14:30:21, so an evolution at 14:30:20.900 is still listed and one at 14:30:21 is not.
    const QDateTime fim(ate.date(), QTime(ate.time().hour(), ate.time().minute(), ate.time().second()));
    Evolucao->setParam(QStringLiteral("DE"), de);
    Evolucao->setParam(QStringLiteral("ATE"), fim.addSecs(1));
    if (!tipo.isEmpty()) Evolucao->setParam(QStringLiteral("TIPO"), tipo);
    if (usuario > 0) Evolucao->setParam(QStringLiteral("USUARIO"), usuario);
    I = 0;
    m_modelo2 = false;
    Evolucao->open();
    return !Evolucao->isEmpty();
}

QString TFicha_EvolucaoRetrato::TituloDoTipo(int i)
{
    static const char* const titulos[] = {"Evolução de Enfermagem",
                                          "Evolução Médica",
                                          "Evolução de Nutrição",
                                          "Evolução de Fisioterapia",
                                          "Evolução do Serviço Social",
                                          "Evolução do Serviço de Psicologia",
                                          "Anotação de Enfermagem",
                                          "Evolução do Serviço de Fonoaudiologia",
                                          "Evolução Assistencial",
                                          "Evoluções",
                                          "Evolução Farmácia",
                                          "Evolução Odontologia",
                                          "Evolução Recem Nascido"};
    // The numbers start at 1, so 1 reads entry 0 and 13 the last one. Anything outside gives an
    // empty text, which QuickRepBeforePrint takes as "keep the present title".
    if (i < 1 || i > int(std::size(titulos))) return {};
    return QString::fromUtf8(titulos[i - 1]);
}

QString TFicha_EvolucaoRetrato::LinhaConselho(const QString& tipo, const QString& registro, const QString& matricula,
                                              const QString& tipoConselho)
{
    // An empty registro ends it for every kind, also for 1 and 7, whose line prints matricula
    // instead.
    if (registro.isEmpty()) return {};
    if (tipo == QLatin1String("1") || tipo == QLatin1String("7")) return QStringLiteral("COREN: ") + matricula;
    // Kind 5 has two possible councils: registro 123 prints as "CRESS: 123" when the council type
    // is CRESS and as "CRAS: 123" for any other value, an empty one included.
    if (tipo == QLatin1String("5"))
        return (tipoConselho.trimmed() == QLatin1String("CRESS") ? QStringLiteral("CRESS: ") : QStringLiteral("CRAS: ")) + registro;
    // Kinds are compared as text, and the last one is the letter O, not a zero. For example, kind
    // "2" with registro 123 gives "CRM: 123".
    static const char* const conselhos[][2] = {{"2", "CRM: "}, {"3", "CRN: "},  {"4", "CREFITO: "}, {"6", "CRP: "},
                                               {"8", "CRFA: "}, {"9", "CRF: "}, {"O", "CRO: "}};
    for (const auto& c : conselhos)
        if (tipo == QLatin1String(c[0])) return QLatin1String(c[1]) + registro;
    // A kind without a council of its own prints no council line.
    return {};
}

// Joins the measures and marks that have a value into one line, in the order of the two tables.
// With a temperature of 36.5 and an SO2 of 98 it gives "Temperatura:36,5, SO2:98%".
QString TFicha_EvolucaoRetrato::LinhaSinais(db::Query& ev, bool retrato)
{
    // A closed query, a column that was not selected and a null value all come back empty, so the
    // loops below need only one test to skip an entry.
    const auto valor = [&ev](const char* coluna) {
        db::Field* f = ev.active() && !ev.isEmpty() ? ev.findField(QLatin1String(coluna)) : nullptr;
        if (!f || f->isNull()) return QString();
        // Numbers as a person writes them (decimal comma); temperature and
        // mean pressure always with one decimal.
        bool ok = false;
        const double v = f->value().toDouble(&ok);
        const QString nome = QLatin1String(coluna);
        // Only columns of a numeric type are reformatted; a text column that happens to hold
        // digits prints as stored. A temperature of 37 becomes "37,0", while an FC of 80 stays
        // "80", because the 'g' format writes no trailing zeros.
        if (ok && f->value().typeId() != QMetaType::QString) {
            const bool umaCasa = nome == QLatin1String("TEMPERATURA") || nome == QLatin1String("PAM");
            return (umaCasa ? QString::number(v, 'f', 1) : QString::number(v, 'g', 12)).replace(QLatin1Char('.'), QLatin1Char(','));
        }
        return f->asString().trimmed();
    };
    // Each entry is column, caption and ending. Every ending closes with a comma and a space, and
    // the final chop relies on exactly those two characters; the per cent sign of SO2 stands
    // before them.
    static const char* const medidas[][3] = {
        {"TEMPERATURA", "Temperatura:", ", "}, {"FR", "FR:", ", "},         {"FC", "FC:", ", "},       {"PAS", "PAS:", ", "},
        {"PAD", "PAD:", ", "},                 {"PAM", "PAM:", ", "},       {"PIC", "PIC:", ", "},     {"SO2", "SO2:", "%, "},
        {"GLICEMIA", "glicemia:", ", "},       {"DOR", "escala de dor:", ", "}, {"VO", "VO:", ", "},   {"IV", "IV:", ", "},
        {"MED", "MED:", ", "},                 {"SANGUE", "sangue:", ", "}, {"DIURESE", "diurese:", ", "}, {"GI", "GI:", ", "},
        {"DRE", "DRE:", ", "}};
    QString linha;
    for (const auto& m : medidas) {
        const QString v = valor(m[0]);
        if (v.isEmpty()) continue;
        // The portrait sheet leaves out an IV of zero, while the landscape one prints "IV:0".
        // Zeros in the other measures print on both.
        if (retrato && QLatin1String(m[0]) == QLatin1String("IV") && v == QLatin1String("0")) continue;
        linha += QString::fromUtf8(m[1]) + v + QString::fromUtf8(m[2]);
    }
    static const char* const marcas[][2] = {{"SONOLENCIA", "sonolencia, "}, {"CONFUSAOMENTAL", "confusao mental, "},
                                            {"AGITACAO", "agitação, "},     {"COMA", "coma, "},
                                            {"DISPNEIA", "dispnéia, "},     {"NECESSITAO2", "necessita de o2, "}};
    // A mark prints as soon as its column holds any text; the value itself is not looked at.
    for (const auto& m : marcas)
        if (!valor(m[0]).isEmpty()) linha += QString::fromUtf8(m[1]);
    // Removes the comma and space after the last entry. On an empty line chop does nothing, so the
    // caller can test the result for empty.
    linha.chop(2);
    return linha;
}

QString TFicha_EvolucaoRetrato::EnderecoConsulta(const QString& servico, const QString& cpf, const QString& chave)
{
    return servico + QStringLiteral("/pravel_consulta?cpf=") + cpf + QStringLiteral("&codigo=") + chave;
}

// Must run after one of the opening methods and before the layout. It gathers what holds for the
// whole sheet from the first row: insurer, company, age and the printing parameters.
void TFicha_EvolucaoRetrato::QuickRepBeforePrint()
{
    const QString t = TituloDoTipo(I);
    if (!t.isEmpty()) w_Titulo = t;
    if (!Evolucao->active()) Evolucao->open();
    // Goes back to the first row because an earlier layout may have moved the query.
    Evolucao->first();
    m_convenio.clear();
    // While this query is closed the heading falls back to the company of the session. Closing it
    // here, along with the two cleared texts, keeps an earlier print's data off a sheet whose
    // insurer has no company.
    m_empresa->close();
    w_Idade.clear();
    if (!Evolucao->isEmpty()) {
        const QVariant convenio = Evolucao->fieldByName(QStringLiteral("CONVENIO"))->value();
        m_convenio = evolRetValor(QStringLiteral("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :CHAVE"), convenio);
        const QString empresa = evolRetValor(QStringLiteral("SELECT EMPRESA FROM CONVENIO WHERE CONVENIO = :CHAVE"), convenio);
        // Both an empty value and "0" mean that the insurer has no company of its own. A code that
        // is not in EMPRESAS opens an empty result, and the heading then falls back in the same
        // way.
        if (!empresa.isEmpty() && empresa != QLatin1String("0")) {
            m_empresa->setParam(QStringLiteral("EMPRESA"), empresa.toInt());
            m_empresa->open();
        }
        const QDate nasc = Evolucao->fieldByName(QStringLiteral("NASC"))->asDateTime().date();
        // The age is taken at the date of the first evolution, not today, so a listing that spans
        // a birthday shows the age at its start.
        const QDate quando = Evolucao->fieldByName(QStringLiteral("DATAHORA"))->asDateTime().date();
        if (nasc.isValid() && quando.isValid()) w_Idade = QString::number(core::CalculaIdadeAnos(nasc, quando));
    }
    const bool semRodape = LeParametro(QStringLiteral("NaoExibirRodapeEvol")) == QLatin1String("S");
    // Returning false suppresses the footer. The flag is captured by value, and the hook is
    // replaced on every print so that it follows the parameter.
    m_rodape->beforePrint = [semRodape](report::Band&) { return !semRodape; };
    m_impressoPor = LeParametro(QStringLiteral("OmitirEvolucao")) != QLatin1String("S");
    m_maisDados = LeParametro(QStringLiteral("MAISDADOSPAC")) == QLatin1String("S");
    // The same parameter steers two things. "S" hides the footer and "N" keeps the signer in the
    // side column; on the portrait sheet of one evolution every value but "N" puts the signer
    // below the text, so "S" does both.
    m_abaixo = m_modelo2 && LeParametro(QStringLiteral("NaoExibirRodapeEvol")) != QLatin1String("N");
}

void TFicha_EvolucaoRetrato::QRBand1BeforePrint()
{
    db::Query* ev = Evolucao;
    const QDateTime momento = ev->fieldByName(QStringLiteral("DATAHORA"))->asDateTime();
    w_DiaDaSemana = momento.isValid() ? QString::fromUtf8(evolRetDias[momento.date().dayOfWeek() - 1]) : QString();
    // Cleared for each row, so an evolution without a registered user does not show the signer of
    // the row before.
    w_usuario.clear();
    funcao.clear();
    coren.clear();
    w_Sinais = LinhaSinais(*ev, !m_paisagem);
    m_sinais->visible = !w_Sinais.isEmpty();
    // The signs line takes 6 to 10, so the text starts at 11 under it, or at 6 when there is no
    // line. The top is set in both cases because the previous row may have moved it.
    m_texto->rect.moveTop(w_Sinais.isEmpty() ? 6 : 11);
    // Dropping the last row's picture here lets the visibility tests at the end read a null image
    // as "no initials for this row".
    m_assinatura->image = QImage();
    const QString user1 = impressoenf::campo(ev, "USER1");
    db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
    u.setSql(QStringLiteral("SELECT A_NOME, MATRICULA, FUNCAO, MEDICO FROM USUARIOS WHERE CODIGO = :CODIGO"));
    u.setParam(QStringLiteral("CODIGO"), user1.toInt());
    // Without a USER1 the query is never opened, so the active test below skips the whole signer
    // block.
    if (!user1.isEmpty()) u.open();
    if (u.active() && !u.isEmpty()) {
        const QString matricula = impressoenf::campo(&u, "MATRICULA");
        const QString medico = impressoenf::campo(&u, "MEDICO");
        // The user's own MATRICULA is the starting value. If the user is linked to a row in
        // MEDICOS, A_CREMEB replaces it even when empty, and LinhaConselho then prints no council
        // line.
        QString registro = matricula, tipoConselho;
        if (!medico.isEmpty()) {
            db::Query m(SGBD()->Fatura, SGBD()->TransFatura);
            m.setSql(QStringLiteral("SELECT TIPOCONSELHO, A_CREMEB FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));
            m.setParam(QStringLiteral("MEDICO"), medico.toInt());
            m.open();
            if (!m.isEmpty()) {
                registro = impressoenf::campo(&m, "A_CREMEB");
                tipoConselho = impressoenf::campo(&m, "TIPOCONSELHO");
            }
        }
        w_usuario = impressoenf::campo(&u, "A_NOME");
        coren = LinhaConselho(impressoenf::campo(ev, "TIPO"), registro, matricula, tipoConselho);
        const QString f = impressoenf::campo(&u, "FUNCAO");
        funcao = f.isEmpty() ? QString() : QStringLiteral("Função: ") + f;
        // The picture is filed either under the professional or under the user: with MEDICO 12 and
        // USER1 7 the kind looked up is "medicos12" or "USUARIO7".
        const QString tipo = LeParametro(QStringLiteral("RubricaEvolPorProfissional")) == QLatin1String("S")
                                 ? QStringLiteral("medicos") + medico
                                 : QStringLiteral("USUARIO") + user1;
        // Installations may print the landscape sheet of some insurers without the initials.
        const QStringList semRubrica = LeParametro(QStringLiteral("ConveniosSemRubricaEvol")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The list of insurers is consulted for the landscape sheet only. Its entries are trimmed,
        // so "12, 15" works, and empty parts were skipped in the split, because an empty entry
        // would match an evolution without an insurer.
        bool rubrica = true;
        if (m_paisagem)
            for (const QString& c : semRubrica)
                if (c.trimmed() == impressoenf::campo(ev, "CONVENIO")) rubrica = false;
        if (rubrica) m_assinatura->image = evolRetImagem(tipo);
    }
    // Without initials the signature line stands in for them.
    // The signer stands in the column or, on the portrait sheet of one evolution, below the text.
    m_assinaturaAbaixo->image = m_assinatura->image;
    // Of these four items exactly one is visible: m_abaixo chooses between the side column and the
    // place below the text, and the presence of a picture chooses between the initials and the
    // line.
    m_assinatura->visible = !m_abaixo && !m_assinatura->image.isNull();
    m_linha->visible = !m_abaixo && m_assinatura->image.isNull();
    m_assinaturaAbaixo->visible = m_abaixo && !m_assinatura->image.isNull();
    m_linhaAbaixo->visible = m_abaixo && m_assinatura->image.isNull();
    for (report::Item* i : m_coluna) i->visible = !m_abaixo;
    // With the signer below, the text may use nearly the whole sheet: 194 - 2 = 192 in portrait.
    // Otherwise 64 stay reserved for the side column, leaving 130 in portrait and 217 in
    // landscape.
    const double largura = m_relatorio->page().bodyWidth() - (m_abaixo ? 2 : 64);
    m_sinais->rect.setWidth(largura);
    m_texto->rect.setWidth(largura);
}

report::Document TFicha_EvolucaoRetrato::Documento()
{
    // The preparation comes first because the band hooks read the flags it sets, such as m_abaixo
    // and m_maisDados. Evolucao is not closed here, so a second call starts again from the first
    // row.
    QuickRepBeforePrint();
    return m_relatorio->layout();
}
