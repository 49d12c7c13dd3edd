/*
 * Builds and shows the printed admission sheet of one attendance, with one detail block for each
 * of its triage rows. preview calls layout, which opens the query, describes the bands, lets the
 * report run over the rows and returns the finished document. That document then goes to a viewer
 * set beforehand through setVisualizador or, if there is none, to the standard preview. The text,
 * date and colour helpers turn columns into what is printed.
 */
#include "attendance/xFicha_AdmissaPacAcol.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <utility>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Dados.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

namespace {

// Returns a reference to one function shared by all sheets, so setVisualizador can replace it and
// preview can read it. It is created empty at the first call, whichever of the two makes it.
std::function<void(const report::Document&)>& admissaoVisualizador()
{
    static std::function<void(const report::Document&)> v;
    return v;
}

// Passes the column's name along with its text to core::TextoImpresso, so what is printed, and
// also the RISCO number read below, is the result of that call and not the raw column.
QString admissaoCampo(db::Query* q, const char* nome) { return core::TextoImpresso(QLatin1String(nome), db::columnText(q, nome, db::Trim::No)); }

// An invalid date-time formats to an empty text, leaving just the caption on the sheet.
QString admissaoData(db::Query* q, const char* nome, const char* formato)
{
    return db::columnDateTime(q, nome).toString(QString::fromLatin1(formato));
}

// Triage risk is a number from 1 to 4 here, not a letter. Anything else, including the 0 that
// toInt gives for empty text, has no name.
QString admissaoRisco(int risco)
{
    switch (risco) {
    case 1: return QStringLiteral("Vermelho");
    case 2: return QStringLiteral("Amarelo");
    case 3: return QStringLiteral("Verde");
    case 4: return QStringLiteral("Azul");
    default: return {};
    }
}

// Must keep the same numbering as admissaoRisco, since name and background are printed together: 2
// is "Amarelo" on yellow. An unknown risk gets white.
QColor admissaoCor(int risco)
{
    switch (risco) {
    case 1: return QColor(Qt::red);
    case 2: return QColor(Qt::yellow);
    case 3: return QColor(Qt::green);
    case 4: return QColor(Qt::blue);
    default: return QColor(Qt::white);
    }
}

}  // namespace

// Replaces the viewer for every later preview, whichever object makes it. Passing an empty
// function brings the standard preview back.
void TFicha_AdmissaPacAcol::setVisualizador(std::function<void(const report::Document&)> visualizador)
{
    admissaoVisualizador() = std::move(visualizador);
}

// The document is laid out before the choice of viewer, so both paths receive the same content.
void TFicha_AdmissaPacAcol::preview(QWidget* parent) const
{
    const report::Document doc = layout();
    if (admissaoVisualizador()) {
        admissaoVisualizador()(doc);
        return;
    }
    report::preview(doc, parent);
}

// The printed expressions keep a pointer to the local query, so the report has to be laid out
// inside this function, while the query is alive and open.
report::Document TFicha_AdmissaPacAcol::layout() const
{
    TSGBD* s = SGBD();
    // The triage rows of the attendance with the attendance's patient,
    // insurer, date and time.
    db::Query rel(s->Fatura, s->TransFatura);
    // The patient's name is renamed NOMEPACIENTE because the insurer's column is also called
    // A_NOME; the detail band reads the insurer by that plain name. The LEFT JOINs keep a triage
    // row whose patient or insurer is missing.
    rel.setSql(QStringList{
        QStringLiteral("SELECT CPSTRIAGEM.*, CPS1.CODIGOPAC, CPS1.A_DATAFAT, cps1.a_hora, PACIENTE.A_NOME AS NOMEPACIENTE, "
                       "PACIENTE.NASC, CONVENIO.A_NOME FROM CPSTRIAGEM"),
        QStringLiteral("INNER JOIN CPS1 ON CPS1.CODIGOCPS = CPSTRIAGEM.CODIGOCPS"),
        QStringLiteral("LEFT JOIN PACIENTE ON PACIENTE.CODIGOPAC = CPS1.CODIGOPAC"),
        QStringLiteral("LEFT JOIN CONVENIO ON CONVENIO.CONVENIO = CPS1.CONVENIO"),
        QStringLiteral("WHERE CPSTRIAGEM.CODIGOCPS =:CODIGOCPS"), QStringLiteral("ORDER BY CPSTRIAGEM.INDICE")});
    bool numero = false;
    // Read as a double, so a code above 2147483647 does not fail as it would with toInt. Text that
    // is not a number makes the query ask for code 0.
    const double codigo = CPS.trimmed().toDouble(&numero);
    rel.setParam(QStringLiteral("CODIGOCPS"), numero ? codigo : 0.0);
    rel.open();

    TDados* d = Dados();
    db::Query* empresa = d ? DadosEmpresa()->Empresas : nullptr;
    // Stays empty when no user row is open, and the footer then prints the caption alone.
    QString digitador;
    if (d && DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() && !DadosUsuarios()->Vendedor->isEmpty())
        digitador = DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("A_NOME"))->asString();

    using report::Font;
    report::Report r;
    r.title = QStringLiteral("ADMISSÃO DE PACIENTE / ACOLHIMENTO");
    // Margins of 10 on each side leave 190 of the 210 mm width of A4, which is why the centred
    // title is 190 wide and the footer ends at 160 + 30.
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {10, 10, 10, 10});
    r.printPageHeaderOnFirstPage = true;
    r.setDataSet(&rel);
    report::Band& titulo = r.addBand(report::BandType::Title, 34);
    titulo.addLabel(0, 0, 150, 6, admissaoCampo(empresa, "RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 12, true));
    titulo.addLabel(0, 7, 150, 4, QStringLiteral("Endereço: ") + admissaoCampo(empresa, "ENDERECO"), Font(QStringLiteral("Arial"), 8));
    titulo.addLabel(0, 11, 150, 4, QStringLiteral("Cidade..: ") + admissaoCampo(empresa, "CIDADE"), Font(QStringLiteral("Arial"), 8));
    titulo.addLabel(0, 15, 75, 4, QStringLiteral("CNPJ: ") + admissaoCampo(empresa, "CNPJ"), Font(QStringLiteral("Arial"), 8));
    titulo.addLabel(75, 15, 75, 4, QStringLiteral("Telefone: ") + admissaoCampo(empresa, "TELEFONE"), Font(QStringLiteral("Arial"), 8));
    titulo.addLabel(0, 19, 150, 4, QStringLiteral("E-mail..: ") + admissaoCampo(empresa, "EMAIL"), Font(QStringLiteral("Arial"), 8));
    titulo.addLabel(0, 26, 190, 7, QStringLiteral("ADMISSÃO DE PACIENTE / ACOLHIMENTO"), Font(QStringLiteral("Arial"), 13, true))
        .setAlign(report::Align::Center);

    db::Query* q = &rel;
    // The lowest line starts at 20 and is 5 high, so it ends at 25, inside the band's 26. Another
    // line would need a taller band.
    report::Band& detalhe = r.addBand(report::BandType::Detail, 26);
    const Font fonte(QStringLiteral("Arial"), 9);
    detalhe.addExpression(0, 1, 60, 5, [q] { return QStringLiteral("Código CPS: ") + admissaoCampo(q, "CODIGOCPS"); })
        .setFont(fonte);
    detalhe.addLabel(70, 1, 45, 5, QStringLiteral("Classificação de Risco:"), fonte);
    // The item is kept by reference because its background changes from row to row, in beforePrint
    // below.
    report::Item& qrlClassRisco =
        detalhe.addExpression(115, 1, 30, 5, [q] { return admissaoRisco(admissaoCampo(q, "RISCO").toInt()); }).setFont(Font(QStringLiteral("Arial"), 9, true));
    qrlClassRisco.setAlign(report::Align::Center);
    // The colour of the risk beside its name (the image of the sheet).
    report::Band* banda = &detalhe;
    // The text is an expression evaluated by the report, but the background is a plain value. It
    // is therefore set again before each detail band; otherwise a row would print with the colour
    // of the one before.
    banda->beforePrint = [q, &qrlClassRisco](report::Band&) {
        qrlClassRisco.background = admissaoCor(admissaoCampo(q, "RISCO").toInt());
        return true;
    };
    detalhe.addExpression(0, 8, 40, 5, [q] { return QStringLiteral("Cód.Paciente: ") + admissaoCampo(q, "CODIGOPAC"); })
        .setFont(fonte);
    detalhe.addExpression(40, 8, 150, 5, [q] { return QStringLiteral("Paciente: ") + admissaoCampo(q, "NOMEPACIENTE"); })
        .setFont(fonte);
    detalhe.addExpression(0, 14, 90, 5, [q] { return QStringLiteral("Convênio: ") + admissaoCampo(q, "A_NOME"); }).setFont(fonte);
    detalhe.addExpression(90, 14, 50, 5, [q] { return QStringLiteral("Data do Atend.: ") + admissaoData(q, "A_DATAFAT", "dd/MM/yyyy"); })
        .setFont(fonte);
    detalhe.addExpression(140, 14, 50, 5, [q] { return QStringLiteral("Hora: ") + admissaoData(q, "A_HORA", "hh:mm"); })
        .setFont(fonte);
    // Age on the day of the attendance, not on the day of printing, so a sheet printed again later
    // shows the same age. Both columns pass through yyyy-MM-dd text, which drops the time of day.
    // If either date is invalid, the age is left blank.
    detalhe.addExpression(0, 20, 40, 5, [q] {
        const QDate nasc = QDate::fromString(admissaoData(q, "NASC", "yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd"));
        const QDate dia = QDate::fromString(admissaoData(q, "A_DATAFAT", "yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd"));
        return QStringLiteral("Idade: ") + (nasc.isValid() && dia.isValid() ? QString::number(core::CalculaIdade(nasc, dia)) : QString());
    }).setFont(fonte);
    detalhe.addExpression(40, 20, 50, 5, [q] { return QStringLiteral("Nasc: ") + admissaoData(q, "NASC", "dd/MM/yyyy"); })
        .setFont(fonte);

    report::Band& rodape = r.addBand(report::BandType::PageFooter, 8);
    const Font pequena(QStringLiteral("Arial"), 7);
    // In Qt date formats, text between single quotes is copied as it stands. Without them, letters
    // of the caption such as the H would be taken as part of the time.
    rodape.addSystemData(0, 1, 35, 4, report::SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).setFont(pequena);
    rodape.addSystemData(35, 1, 35, 4, report::SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).setFont(pequena);
    rodape.addSystemData(70, 1, 30, 4, report::SystemData::PageNumber, QStringLiteral("Página: %1")).setFont(pequena);
    rodape.addLabel(100, 1, 60, 4, QStringLiteral("Digitador: ") + digitador, pequena);
    rodape.addLabel(160, 1, 30, 4, QStringLiteral("Ficha_EvolucaoR2"), pequena).setAlign(report::Align::Right);
    // Here the report goes through the rows and evaluates the expressions, so the query can be
    // closed only afterwards.
    report::Document doc = r.layout();
    rel.close();
    return doc;
}
