/*
 * Draws the authorization request as one A4 portrait form. Its values come from the shared
 * datasets (attendance, patient, insurer, company) and from the public members the caller fills,
 * so those must be set before Documento runs. Documento stacks boxes down a single band with a
 * running y, corrects the band's height at the end, adds the footer and returns the laid-out
 * result. The code mask is a separate function that Documento does not call: the codes are printed
 * as they were given.
 */
#include "inpatient/GuiaAutoriza2.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "inpatient/RodapeInternacao.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"

namespace {

// A box of the guide: its caption small at the top, the value under it.
void guiaAutoriza2Celula(report::Band& b, double x, double y, double w, double h, const QString& rotulo, const QString& valor)
{
    using namespace report;
    // Frame and caption are drawn before the value is looked at, so an empty value still leaves a
    // titled box to fill in by hand. The value gets h - 4.5 of the height: 5.5 in a box 10 high.
    b.addShape(x, y, w, h, ShapeType::Rectangle);
    b.addLabel(x + 1, y + 0.5, w - 2, 3.5, rotulo, Font(QStringLiteral("Arial"), 7));
    if (valor.isEmpty()) return;
    Item& v = b.addLabel(x + 1, y + 4, w - 2, h - 4.5, valor, Font(QStringLiteral("Arial"), 9, true));
    v.wordWrap = true;
}

}  // namespace

namespace guiaautoriza2 {

// Walks the mask, not the code: each 9 takes the next character. "12345678" gives "12.34.567-8";
// "1234567" gives "12.34.567- ", a space holding the missing place; a ninth character is dropped.
// Only the ends are trimmed, so marks already inside the code would use up places.
QString CodigoMascarado(const QString& codigo)
{
    const QString v = codigo.trimmed();
    if (v.isEmpty()) return {};
    const QString mascara = QStringLiteral("99.99.999-9");
    QString r;
    qsizetype i = 0;
    for (const QChar m : mascara) {
        if (m == QLatin1Char('9'))
            r += i < v.size() ? v[i++] : QLatin1Char(' ');
        else
            r += m;
    }
    return r;
}

}  // namespace guiaautoriza2

TGuiaAutoriza2::TGuiaAutoriza2(QObject* parent) : QObject(parent) {}

TGuiaAutoriza2::~TGuiaAutoriza2() = default;

report::Document TGuiaAutoriza2::Documento()
{
    using namespace report;
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // Settled first because it serves both as the document's title and as the printed heading. The
    // default is written twice, for no ini object and for an absent key; change both together.
    w_Titulo = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("autorizacao"), QStringLiteral("titulo"),
                                                                     QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO"))
                                   : QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO");
    // Must come before the boxes are filled: the birth date is read from Paciente, while the name
    // and the plan number come from the attendance.
    Dados()->FixaPaciente(impressao::texto(cps, "CODIGOPAC"));
    db::Query* pac = DadosPacientes()->Paciente;
    db::Query* conv = DadosConvenios()->Convenio;
    db::Query* emp = DadosEmpresa()->Empresas;

    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font titulo(QStringLiteral("Arial"), 12, true);

    Band& cab = r.addBand(BandType::PageHeader, 40);
    relsql::cabecalhoEmpresa(cab, L - 32, impressao::empresaAtual(), QStringLiteral("E-mail..:"));
    cab.addLabel(L - 30, 1, 30, 8, impressao::texto(cps, "CODIGOCPS"), titulo).setAlign(Align::Center).setFrame(Frame::box());
    cab.addLabel(0, 25, L, 7, w_Titulo, titulo).setAlign(Align::Center);
    cab.addLabel(0, 33, L, 5, impressao::texto(conv, "A_NOME"), Font(QStringLiteral("Arial"), 10)).setAlign(Align::Center);

    Band& b = r.addBand(BandType::Title, 200);
    const double h = 10;
    // The first rows split L into 1.4, 1 and 0.6 thirds: about 88.7, 63.3 and 38 when L is 190
    // (210 less two margins of 10). The last column takes what remains of L, so the right edge
    // closes.
    const double c3 = L / 3;
    const auto cel = [&b](double x, double y, double w, double hh, const QString& rotulo, const QString& valor) {
        guiaAutoriza2Celula(b, x, y, w, hh, rotulo, valor);
    };
    double y = 0;
    cel(0, y, c3 * 1.4, h, QStringLiteral("Nome do Segurado"), impressao::texto(cps, "A_NOME"));
    cel(c3 * 1.4, y, c3, h, QStringLiteral("Código de Identificação do Segurado"), impressao::texto(cps, "MATRICULA"));
    cel(c3 * 2.4, y, L - c3 * 2.4, h, QStringLiteral("Data Nascimento"), impressao::data(pac, "NASC"));
    y += h;
    cel(0, y, c3 * 1.4, h, QStringLiteral("Medico Responsável"), w_MedicoSol);
    cel(c3 * 1.4, y, c3, h, QStringLiteral("CRM do Médico Solic. e/ou CNPJ"), w_Cremeb);
    cel(c3 * 2.4, y, L - c3 * 2.4, h, QStringLiteral("Nº Fax para Retorno"), impressao::texto(emp, "FAX"));
    y += h;
    cel(0, y, 30, h, QStringLiteral("CID"), w_CID);
    cel(30, y, L - 30, h, QStringLiteral("Diagnostico"), w_Cid10);
    y += h;
    cel(0, y, L, h, QStringLiteral("Codigo dos Procedimento(s)"), w_Codigos);
    y += h;
    cel(0, y, L, 14, QStringLiteral("Nome por Extenso do(s) procedimento(s) Solicitado(s)"), w_NomeProcedimento);
    y += 14;
    // The kind: the "x" mark beside the one asked for.
    b.addShape(0, y, 60, h, ShapeType::Rectangle);
    const Font marca(QStringLiteral("Arial"), 9, true);
    b.addLabel(2, y + 3, 4, 4, Prorrogacao ? QString() : QStringLiteral("x"), marca).setFrame(Frame::box());
    b.addLabel(7, y + 3, 22, 4, QStringLiteral("Internação"), Font(QStringLiteral("Arial"), 8));
    b.addLabel(30, y + 3, 4, 4, Prorrogacao ? QStringLiteral("x") : QString(), marca).setFrame(Frame::box());
    b.addLabel(35, y + 3, 24, 4, QStringLiteral("Prorrogação"), Font(QStringLiteral("Arial"), 8));
    cel(60, y, 40, h, QStringLiteral("Data Internação"), impressao::data(cps, "A_DATAFAT"));
    cel(100, y, L - 100, h, QStringLiteral("Quantidade de diaria(s) prevista(s)"), w_Diaria);
    y += h;
    // The admission type is marked by hand.
    b.addShape(0, y, L, h, ShapeType::Rectangle);
    b.addLabel(1, y + 0.5, 40, 3.5, QStringLiteral("Tipo de Internação"), Font(QStringLiteral("Arial"), 7));
    const char* tipos[] = {"Clinica", "Eletiva", "Cirurgica", "Urgência", "Obstetrica"};
    for (int i = 0; i < 5; ++i) {
        // With L at 190 the boxes stand 36.4 apart, from 4 to 149.6; a caption starts 5 in and is
        // 30 wide, so it ends before the next box.
        const double x = 4 + i * (L - 8) / 5;
        b.addShape(x, y + 4.5, 4, 4, ShapeType::Rectangle);
        b.addLabel(x + 5, y + 4.5, 30, 4, QString::fromUtf8(tipos[i]), Font(QStringLiteral("Arial"), 8));
    }
    y += h;
    b.addShape(0, y, L, 50, ShapeType::Rectangle);
    b.addLabel(1, y + 0.5, 60, 3.5, QStringLiteral("Histórico Patológico Atual"), Font(QStringLiteral("Arial"), 7));
    Item& memo = b.addMemo(1, y + 4.5, L - 2, 45, w_Memo1);
    memo.font = Font(QStringLiteral("Arial"), 9);
    y += 50;
    b.addShape(0, y, L, 25, ShapeType::Rectangle);
    b.addLabel(1, y + 0.5, 80, 3.5, QStringLiteral("Principais Resultados de Provas Diagnósticas"), Font(QStringLiteral("Arial"), 7));
    y += 25;
    cel(0, y, c3, 22, QStringLiteral("Local"), impressao::texto(emp, "CIDADE"));
    cel(c3, y, c3 / 2, 22, QStringLiteral("Data"), QString());
    cel(c3 * 1.5, y, L - c3 * 1.5, 22, QStringLiteral("Assinatura e Carimbo"), QString());
    y += 25;
    b.addShape(0, y, L, 30, ShapeType::Rectangle);
    b.addLabel(1, y + 0.5, L - 2, 4, QStringLiteral("Uso Exclusivo do Convênio"), Font(QStringLiteral("Arial"), 8, true));
    const double q4 = (L - 4) / 4;
    const char* blocos[] = {"Código(s) Autorizado(s)", "Diárias", "Data", "Ass/Carimbo Consultória Técnica"};
    for (int i = 0; i < 4; ++i) guiaAutoriza2Celula(b, 2 + q4 * i, y + 6, q4, 20, QString::fromUtf8(blocos[i]), QString());
    // Replaces the provisional 200 with the height used: y is 174 here, giving 206. It must be set
    // before layout, and y has to be advanced for any row added above.
    b.height = y + 32;

    internacao::rodape(r, QStringLiteral("GuiaAutoriza2"));
    return r.layout();
}
