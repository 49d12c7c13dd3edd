/*
 * Lays out the authorisation sheet of one attendance and returns it as a finished document.
 * Prepara takes the attendance from the row CPS1 stands on, fetches the related records through
 * cps1Linha and writes them into fixed labels while the bands are built. The procedure lines work
 * differently: their callbacks read CPS2 during the final layout. CPS1 must therefore be open on
 * the wanted row before the call, whereas CPS2 is opened here if it is closed. The helpers turn
 * absent rows, columns and nulls into empty text, so a gap in the data prints as a bare caption.
 */
#include "billing_reports/Ficha_CPS1.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>
#include <memory>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

using namespace report;

// Gives the trimmed text of a column in the current row, and empty text when the query is null,
// closed or has no rows, or when the column does not exist. Callers can join the result to a
// caption without testing it first.
QString cps1Tx(db::Query* q, const char* campo)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    db::Field* f = q->findField(QLatin1String(campo));
    return f ? f->asString().trimmed() : QString();
}

// A null date gives empty text, so the caption stands alone instead of being followed by a
// formatted null. The format is a Qt pattern such as dd/MM/yyyy or hh:mm.
QString cps1Data(db::Query* q, const char* campo, const char* formato)
{
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(campo)) : nullptr;
    return f && !f->isNull() ? f->asDateTime().toString(QLatin1String(formato)) : QString();
}

// Runs a select whose single parameter must be named K and copies the first row into a map, so the
// values outlive the local query. When no row is found the map stays empty, which is how Prepara
// notices a missing company.
QVariantMap cps1Linha(const QString& sql, const QVariant& chave)
{
    QVariantMap r;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("K"), chave);
    q.open();
    // Keys are stored in upper case because the lookups below spell column names that way and
    // QVariantMap keys are case-sensitive.
    if (!q.isEmpty())
        for (int i = 0; i < q.fieldCount(); ++i) r.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return r;
}

// A missing key yields a null QVariant and so an empty string. The column name is handed to
// TextoImpresso together with the trimmed value.
QString cps1M(const QVariantMap& m, const char* c) { return core::TextoImpresso(QLatin1String(c), m.value(QLatin1String(c)).toString().trimmed()); }

}  // namespace

TFicha_CPS1::TFicha_CPS1(QObject* parent) : QObject(parent) {}
TFicha_CPS1::~TFicha_CPS1() = default;

QString TFicha_CPS1::TipoConselho(const QString& soltipo)
{
    static const char* const t[][2] = {{"01", "01-CRM/BA"}, {"02", "02-CRO/BA"}, {"03", "03-CREFITO/BA"}, {"04", "04-CRP/BA"},
                                       {"05", "05-CRF/BA"}, {"07", "07-CFF/BA"}, {"08", "08-CFF/GO"},     {"10", "10-CFF/RJ"},
                                       {"11", "11-CRB/BA"}, {"12", "12-CFF/PE"}, {"13", "13-CRM/PE"},     {"16", "16-CRM/SE"},
                                       {"17", "17-CRO/SE"}, {"21", "21-CFF/DF"}, {"25", "25-CRM/AM"},     {"35", "35-CRP/SE"},
                                       {"36", "36-CRN/BA"}};
    // Codes are compared as text after trimming, so the leading zero matters: " 03 " finds its
    // caption, while "3" matches nothing and falls through to the empty result.
    for (const auto& p : t)
        if (soltipo.trimmed() == QLatin1String(p[0])) return QLatin1String(p[1]);
    return {};
}

QString TFicha_CPS1::Endereco(const QString& endereco, const QString& numero, const QString& bairro, const QString& complemento,
                              const QString& cidade, const QString& uf)
{
    // The separators are written whether or not the parts are filled. Rua A, 10, Centro, no
    // complement, Salvador and BA give "Rua A, 10, Centro  - Salvador/BA", with two spaces where
    // the complement would have stood.
    return endereco + QStringLiteral(", ") + numero + QStringLiteral(", ") + bairro + QStringLiteral(" ") + complemento +
           QStringLiteral(" - ") + cidade + QStringLiteral("/") + uf;
}

report::Document TFicha_CPS1::Prepara()
{
    db::Query* cps1 = DadosAtendimento()->CPS1;
    db::Query* cps2 = DadosConta()->CPS2;
    // An open CPS2 is left alone, since the sheet must list the rows its opener selected;
    // reopening it here could change them.
    if (!cps2->active()) cps2->open();
    const QVariantMap conv =
        cps1Linha(QStringLiteral("SELECT A_NOME, CODCRED FROM CONVENIO WHERE CONVENIO = :K"), cps1->fieldByName(QStringLiteral("CONVENIO"))->value());
    const QVariantMap pac = cps1Linha(QStringLiteral("SELECT * FROM PACIENTE WHERE CODIGOPAC = :K"),
                                      cps1->fieldByName(QStringLiteral("CODIGOPAC"))->value());
    // MEDRESP is bound as a number. Blank text converts to 0, and if no doctor has that code the
    // name, CPF and registration simply print empty.
    const QVariantMap med = cps1Linha(QStringLiteral("SELECT A_NOME, A_CPF, A_CREMEB FROM MEDICOS WHERE A_MEDICOS = :K"),
                                      cps1Tx(cps1, "MEDRESP").toInt());
    const QString especial =
        cps1M(cps1Linha(QStringLiteral("SELECT NOME FROM ESPECIALIDADE WHERE CODESP = :K"), cps1Tx(cps1, "ESPECIALIDADE")), "NOME");
    // The company code comes from the user's ini file. Without that file, or with a blank entry,
    // the code converts to 0 in the lookup that follows.
    QString codEmpresa = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa")) : QString();
    QVariantMap emp = cps1Linha(QStringLiteral("SELECT * FROM EMPRESAS WHERE CODIGO = :K"), codEmpresa.toInt());
    // Fallback to the lowest company code from 0 upwards. The condition on K is there because
    // cps1Linha binds that parameter whatever the select says.
    if (emp.isEmpty()) emp = cps1Linha(QStringLiteral("SELECT FIRST 1 * FROM EMPRESAS WHERE CODIGO >= :K ORDER BY CODIGO"), 0);
    const QString endereco = Endereco(cps1M(pac, "ENDERECO"), cps1M(pac, "NUMERO"), cps1M(pac, "BAIRRO"), cps1M(pac, "COMPLEMENTO"),
                                      cps1M(pac, "CIDADE"), cps1M(pac, "UF"));
    const QDate nasc = pac.value(QStringLiteral("NASC")).toDate();
    QString idade;
    // Without a valid birth date the age stays empty. Otherwise the parameter chooses between the
    // age written out and a plain number, both counted up to today.
    if (nasc.isValid())
        idade = LeParametro(QStringLiteral("idadecompleta")) == QLatin1String("S")
                    ? core::IdadeExtenso(nasc, QDate::currentDate())
                    : QString::number(core::CalculaIdade(nasc, QDate::currentDate()));
    const QString conselho = TipoConselho(cps1Tx(cps1, "SOLTIPO"));

    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Relatório do Morquin");
    r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // The width is read after the page is set, because the right-hand columns below are sized from
    // it: A4 is 210 mm wide, and two margins of 10 leave 190.
    const double L = r->page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    const Font n(QStringLiteral("Arial"), 8, true);
    const Font mono(QStringLiteral("Courier New"), 7);

    Band& tit = r->addBand(BandType::PageHeader, 36);
    const QImage logo = QImage::fromData(emp.value(QStringLiteral("LOGO")).toByteArray());
    // An empty or unreadable LOGO gives a null image, and the header then keeps the blank space at
    // its left; the texts start at 30 either way.
    if (!logo.isNull()) tit.addImage(0, 0, 28, 18, logo);
    tit.addLabel(30, 0, 130, 5, cps1M(emp, "RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 10, true, true));
    tit.addLabel(30, 5, 130, 3.5, QStringLiteral("Endereço: ") + cps1M(emp, "ENDERECO"), mono);
    tit.addLabel(30, 8.5, 130, 3.5, QStringLiteral("Cidade..: ") + cps1M(emp, "CIDADE"), mono);
    tit.addLabel(30, 12, 130, 3.5, QStringLiteral("E-mail..: ") + cps1M(emp, "EMAIL"), mono);
    tit.addLabel(30, 15.5, 65, 3.5, QStringLiteral("CNPJ: ") + cps1M(emp, "CNPJ"), mono);
    tit.addLabel(95, 15.5, 65, 3.5, QStringLiteral("Telefone: ") + cps1M(emp, "TELEFONE"), mono);
    tit.addShape(165, 0, 25, 12, ShapeType::Ellipse);
    // The label is 4 high and starts 4 below the top of an ellipse 12 high, which puts the
    // attendance number in its middle.
    tit.addLabel(165, 4, 25, 4, cps1Tx(cps1, "CODIGOCPS"), n).align = Align::Center;
    tit.addLabel(0, 21, L, 6, QStringLiteral("LAUDO DE AUTORIZAÇÃO PARA DIAGNOSE"), Font(QStringLiteral("Arial"), 12, true)).align =
        Align::Center;
    tit.addLabel(0, 28, 50, 4, QStringLiteral("Data: ") + cps1Data(cps1, "A_DATAFAT", "dd/MM/yyyy"), f);
    tit.addLabel(50, 28, 50, 4, QStringLiteral("Hora: ") + cps1Data(cps1, "A_HORA", "hh:mm"), f);
    tit.addShape(0, 33, L, 0.3, ShapeType::HorizontalLine);

    Band& det = r->addBand(BandType::Detail, 70);
    det.autoStretch = true;
    // Draws the frame of a group first and then its caption 2 above the top edge, so the caption
    // sits across the line. A new group therefore has to start more than 2 below the end of the
    // previous one: the patient box ends at 2 + 17 = 19 and the next starts at 22, with its
    // caption at 20.
    const auto grupo = [&](double y, double h, const QString& nome) {
        det.addLabel(0, y, L, h, QString(), f).setFrame(Frame::box());
        det.addLabel(2, y - 2, 40, 3.5, nome, n);
    };
    double y = 2;
    grupo(y, 17, QStringLiteral(" Paciente "));
    det.addLabel(2, y + 2, 120, 4, QStringLiteral("Nome: ") + cps1M(pac, "CODIGOPAC") + QStringLiteral(" ") + cps1M(pac, "A_NOME"), f);
    det.addLabel(122, y + 2, 35, 4, QStringLiteral("Nasc: ") + (nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString()), f);
    det.addLabel(157, y + 2, L - 159, 4, QStringLiteral("Idade: ") + idade, f);
    det.addLabel(2, y + 6, 30, 4, QStringLiteral("Sexo: ") + cps1M(pac, "SEXO"), f);
    det.addLabel(32, y + 6, 60, 4, QStringLiteral("Segurado: ") + cps1M(pac, "SEGURADO"), f);
    det.addLabel(92, y + 6, 50, 4, QStringLiteral("Telefone: ") + cps1M(pac, "TELEFONE"), f);
    det.addLabel(142, y + 6, L - 144, 4, QStringLiteral("Natural: ") + cps1M(pac, "NATURALIDADE"), f);
    // The address is a memo rather than a label because it may be too long for one line.
    det.addMemo(2, y + 10, L - 4, 4, QStringLiteral("Endereço: ") + endereco).font = f;
    y = 22;
    grupo(y, 10, QStringLiteral(" Documento "));
    det.addLabel(2, y + 1.5, 50, 4, QStringLiteral("Matricula: ") + cps1Tx(cps1, "MATRICULA"), f);
    det.addLabel(52, y + 1.5, 50, 4, QStringLiteral("Doc. Identidade: ") + cps1M(pac, "IDENTIDADE"), f);
    det.addLabel(102, y + 1.5, 40, 4, QStringLiteral("Guia: ") + cps1Tx(cps1, "A_GUIA"), f);
    det.addLabel(142, y + 1.5, L - 144, 4, QStringLiteral("Autorização: ") + cps1Tx(cps1, "AUTORIZA"), f);
    det.addLabel(2, y + 5.5, L - 4, 4, QStringLiteral("Nome da Mãe: ") + cps1M(pac, "MAE"), f);
    y = 34;
    grupo(y, 6, QStringLiteral(" Convênio "));
    det.addLabel(2, y + 1.5, 80, 4, QStringLiteral("Convênio: ") + cps1M(conv, "A_NOME"), f);
    det.addLabel(82, y + 1.5, 60, 4, QStringLiteral("Cod. de Credenciamento: ") + cps1M(conv, "CODCRED"), f);
    det.addLabel(142, y + 1.5, L - 144, 4, QStringLiteral("Tipo de Atendimento: ") + cps1Tx(cps1, "CODIGOPLA"), f);
    y = 42;
    grupo(y, 10, QStringLiteral("Medico Executante"));
    det.addLabel(2, y + 1.5, 110, 4, QStringLiteral("Nome: ") + cps1M(med, "A_NOME"), f);
    det.addLabel(112, y + 1.5, 40, 4, QStringLiteral("CPF: ") + cps1M(med, "A_CPF"), f);
    det.addLabel(152, y + 1.5, L - 154, 4, QStringLiteral("CREMEB: ") + cps1M(med, "A_CREMEB"), f);
    det.addLabel(2, y + 5.5, L - 4, 4, QStringLiteral("Especialidade ") + especial, f);
    y = 54;
    grupo(y, 10, QStringLiteral("Dados do Solicitante "));
    det.addLabel(2, y + 1.5, 60, 4, QStringLiteral("CNPJ/CPF: ") + cps1Tx(cps1, "SOLCNPJ"), f);
    det.addLabel(62, y + 1.5, 40, 4, QStringLiteral("Data: ") + cps1Data(cps1, "SOLDATA", "dd/MM/yyyy"), f);
    det.addLabel(2, y + 5.5, 70, 4, QStringLiteral("Tipo de Conselho: ") + conselho, f);
    det.addLabel(72, y + 5.5, 60, 4, QStringLiteral("Nº Conselho: ") + cps1Tx(cps1, "SOLCREMEB"), f);
    // The last group ends at 54 + 10 = 64, so 66 leaves a small gap before the column titles.
    // Moving or adding a group means changing this height too.
    det.height = 66;
    // The column titles hang on the attendance band as its child, so they follow it once and stand
    // directly above the first procedure.
    Band& colunas = det.addChild(6);
    colunas.addLabel(0, 1, 30, 4, QStringLiteral("Codigo"), n);
    colunas.addLabel(30, 1, L - 30, 4, QStringLiteral("Descrição do Procedimento"), n);

    Band& serv = r->addSubDetail(18, cps2);
    serv.autoStretch = true;
    // The two codes are joined without a separator. Being an expression, it is evaluated for the
    // row being printed; a label would have frozen the value CPS2 held while the band was built.
    serv.addExpression(0, 0, 30, 4, [cps2] { return cps1Tx(cps2, "GRUPOSUS") + cps1Tx(cps2, "CODIGOAMB"); }).font = f;
    serv.addMemo(30, 0, L - 30, 4, [cps2] { return cps1Tx(cps2, "NOMEPROCEDIMENTO"); }).font = f;
    // The caption ends at 9 and the rule is drawn at 16, which leaves about 7 of blank height for
    // the handwritten justification of this procedure.
    serv.addLabel(30, 5, 40, 4, QStringLiteral("JUSTIFICATIVA"), n);
    serv.addShape(30, 16, L - 30, 0.2, ShapeType::HorizontalLine);

    Band& soma = r->addBand(BandType::Summary, 16);
    soma.addLabel(0, 4, 70, 4, QStringLiteral("CID:______________________"), f);
    soma.addLabel(0, 10, L, 4, QStringLiteral("Assinatura do Paciente:________________________________________________"), f);

    Band& rod = r->addBand(BandType::PageFooter, 9);
    const Font p(QStringLiteral("Arial"), 6);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rod.addSystemData(0, 1, 35, 3.5, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = p;
    rod.addSystemData(35, 1, 35, 3.5, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = p;
    rod.addSystemData(70, 1, 30, 3.5, SystemData::PageNumber, QStringLiteral("Página: %1")).font = p;
    rod.addLabel(100, 1, 25, 3.5, QStringLiteral("Ficha_CPS1"), p);
    rod.addLabel(125, 1, L - 125, 3.5, QStringLiteral("Brenvoldt - www.brenvoldt.com.br"), p).align = Align::Right;
    r->printPageHeaderOnFirstPage = true;
    r->printPageFooterOnLastPage = true;
    // The callbacks of the procedure band run inside this call, so CPS2 has to stay open until it
    // returns.
    return r->layout();
}
