/*
 * Prints the fee summary of one attendance, a line per professional with a grand total, and
 * exports the same rows as payables to the finance database. The constructor builds the report
 * once, with callbacks that read the query and the window's texts at layout time; Prepara() then
 * sets the statement and the attendance, and Documento() runs it and lays out the pages. The
 * export works on a summary query handed to it and shares no state with the report object. Both
 * skip professionals whose fees are 0 or less.
 */
#include "billing_reports/RelProdSimples.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <utility>

#include "billing_reports/Impressos.h"
#include "core/Arredonda.h"
#include "data/DadosEmpresa.h"
#include "data/Arquivos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

using impresso::campo;
using impresso::moeda;
using impresso::numero;

TRelProdSimples::TRelProdSimples(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    // Owned by this object as a QObject child, and used by the bands' callbacks through `this`.
    HonMedicoResumo = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Relatório do Morquin");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(HonMedicoResumo);
    r.printPageHeaderOnFirstPage = true;
    r.printPageFooterOnLastPage = true;
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    const Font courier(QStringLiteral("Courier New"), 10);
    db::Query* empresa = DadosEmpresa()->Empresas;

    // Page header: the company, the title, the period and the range.
    Band& cab = r.addBand(BandType::PageHeader, 46);
    // The header of page 1 is prepared before the first detail line, which makes it the place to
    // clear the sum; without it a print after a preview would carry on from the preview's total.
    cab.beforePrint = [this, &r](Band&) {
        // Every run, preview or print, counts from nothing.
        if (r.pageNumber() == 1) m_total = 0;
        return true;
    };
    ImageItem& logo = cab.addImage(0, 0, 28, 30, QImage());
    logo.fieldName = QStringLiteral("LOGO");
    logo.dataSet = empresa;
    Item& RazaoSocial = cab.addExpression(30, 0, L - 30, 7, [empresa] { return campo(empresa, "RAZAOSOCIAL"); });
    RazaoSocial.font = Font(QStringLiteral("Arial"), 16, true, true);
    const std::pair<const char*, const char*> linhas[] = {
        {"Endereço:", "ENDERECO"}, {"Cidade..:", "CIDADE"}, {"CNPJ:", "CNPJ"}, {"Telefone:", "TELEFONE"}, {"E-mail..:", "EMAIL"}};
    double y = 8;
    for (const auto& [rotulo, coluna] : linhas) {
        cab.addLabel(30, y, 24, 4.2, QString::fromUtf8(rotulo), courier);
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy.
        // It points to a string literal, so it is still good when the callback runs long after the
        // loop.
        const char* c = coluna;
        cab.addExpression(54, y, L - 54, 4.2, [empresa, c] { return campo(empresa, c); }).font = courier;
        y += 4.3;
    }
    cab.addShape(0, 31, L, 0.2, ShapeType::HorizontalLine);
    Item& w_Titulo = cab.addLabel(0, 32, 90, 6, QStringLiteral("Honorários Profissional"), Font(QStringLiteral("Arial"), 14, true, true));
    w_Titulo.color = QColor(0, 0, 128);
    // Period, range and w_Titulo1 are read at layout, so they must be set before Documento() is
    // called.
    cab.addExpression(92, 32, 60, 4.5, [this] { return QStringLiteral("Data: de ") + w_DataInicial + QStringLiteral(" até ") + w_DataFinal; })
        .font = normal;
    cab.addExpression(92, 36.5, 60, 4.5, [this] { return QStringLiteral("Profissional: de ") + w_Conta1 + QStringLiteral(" até ") + w_Conta2; })
        .font = normal;
    cab.addMemo(152, 32, L - 152, 4.5, [this] { return w_Titulo1; }).setAlign(Align::Right).font = normal;
    cab.addShape(0, 45, L, 0.2, ShapeType::HorizontalLine);

    // One professional a line; nothing of one whose fees add up to 0 or less.
    Band& det = r.addBand(BandType::Detail, 5);
    // Returning false drops the line, and the sum grows just for lines that print: 150, 0 and -20
    // give one line and a total of 150. The value is rounded before it is added, so the total is a
    // sum of rounded fees and not a rounded sum.
    det.beforePrint = [this](Band&) {
        const double v = numero(HonMedicoResumo, "VALOR");
        if (v <= 0) return false;
        m_total += core::Arredonda(v);
        return true;
    };
    det.addDbText(0, 0, 18, 4.5, QStringLiteral("A_MEDICOS")).setAlign(Align::Right).font = normal;
    det.addDbText(22, 0, 120, 4.5, QStringLiteral("A_NOME")).font = normal;
    det.addExpression(L - 40, 0, 40, 4.5, [this] { return moeda(numero(HonMedicoResumo, "VALOR")); }).setAlign(Align::Right).font = normal;

    // Comes after the last detail line, when m_total is complete.
    Band& sumario = r.addBand(BandType::Summary, 14);
    sumario.addShape(0, 0.5, L, 0.2, ShapeType::HorizontalLine);
    sumario.addLabel(L - 90, 1.5, 40, 5, QStringLiteral("Total Geral"), negrito);
    Item& w_TotalGeral = sumario.addExpression(L - 50, 1.5, 50, 5, [this] { return QStringLiteral("R$ ") + moeda(m_total); });
    w_TotalGeral.font = negrito;
    w_TotalGeral.align = Align::Right;
    sumario.addLabel(0, 7.5, L, 4.5, QStringLiteral("Os valores neste relatório não incluem impostos descontados (Valor Bruto)"), normal);

    Band& rod = r.addBand(BandType::PageFooter, 12);
    // An empty label that serves as the grey field of the footer, the full width of the page body.
    rod.addLabel(0, 0, L, 11, QString(), normal).background = QColor(192, 192, 192);
    rod.addLabel(2, 0.5, 80, 4.5, QStringLiteral("Brenvoldt"), negrito);
    rod.addLabel(2, 5, 80, 4.5, QStringLiteral("www.brenvoldt.com.br"), normal);
    rod.addSystemData(84, 0.5, 40, 4.5, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = normal;
    rod.addSystemData(84, 5, 40, 4.5, SystemData::Time, QStringLiteral("'Horário: 'hh:mm:ss")).font = normal;
    rod.addSystemData(126, 0.5, 40, 5, SystemData::PageNumber, QStringLiteral("Página: %1")).font = Font(QStringLiteral("Arial"), 12, true);
    rod.addLabel(L - 30, 6, 28, 4, QStringLiteral("RelProdSimples"), Font(QStringLiteral("Arial"), 8)).align = Align::Right;
}

// Defined here, where Report.h is included, because unique_ptr needs the complete type to delete
// the report.
TRelProdSimples::~TRelProdSimples() = default;

// Sets the statement and its parameters without opening it; Documento() does that. The comparison
// tipo < '4' is one of text, so "1 - ..." to "3 - ..." pass and "4 - ..." does not. Ordering by 5
// means the fifth column, the summed fee, lowest first. For attendance 123 the selection passed to
// the procedure is ('WHERE CODIGOCPS=123').
void TRelProdSimples::Prepara(int atendimento)
{
    HonMedicoResumo->close();
    // Each professional's share of the attendance's fee lines (charged by
    // the institution or by the professional; not the materials), as the fee
    // procedure works it out. The export reads the CPF of each row as well.
    HonMedicoResumo->setSql(QStringList{
        QStringLiteral("select medicos.a_medicos,  medicos.a_nome, medicos.cnpj, medicos.empresa, sum(honorario.procmed + honorario.filmemed) valor, "
                       "medicos.a_cpf from honorario(:consulta, :honglosa)"),
        QStringLiteral("INNER JOIN medicos on (medicos.a_medicos = honorario.a_medicos)"), QStringLiteral("where honorario.tipo < '4'"),
        QStringLiteral("group by medicos.a_medicos,  medicos.a_nome, medicos.cnpj, medicos.empresa, medicos.a_cpf"), QStringLiteral("order by 5")});
    // The selection is made of the attendance's key alone.
    HonMedicoResumo->setParam(QStringLiteral("consulta"), QStringLiteral("('WHERE CODIGOCPS=%1')").arg(atendimento));
    HonMedicoResumo->setParam(QStringLiteral("honglosa"), 0);
}

// Needs Prepara() first. Closing and opening again makes each document read the rows as they are
// now; the query stays open afterwards.
report::Document TRelProdSimples::Documento()
{
    HonMedicoResumo->close();
    HonMedicoResumo->open();
    return m_relatorio->layout();
}

// `resumo` must be open and carry A_MEDICOS, A_NOME, A_CPF and VALOR, as the statement of
// Prepara() does. A professional without a CPF or a database error while registering ends the run
// with `interrompida` set; one without a fee, already exported or not in the supplier register is
// passed over and the loop goes on. `registrados` counts the payables that went through.
ResultadoExportacao ExportaHonorarios(db::Query& resumo, int atendimento, int convenio, const QString& referencia, const QDate& hoje)
{
    ResultadoExportacao r;
    TSGBD* s = SGBD();
    db::Transaction* tf = s->TransFinanceiro;
    // Every payable of the export is stored by one commit at the end; a
    // professional that fails is undone alone and stops the export.
    db::TransactionUnit todos(tf);
    const auto grava = qScopeGuard([&todos] { todos.store(); });
    // The look-ups run on the same transaction as the inserts, so they also find what this run
    // registered and has not yet committed. The statements are set once and run again with new
    // parameters in the loop.
    db::Query jaExportado(s->Financeiro, tf);
    jaExportado.setSql(QStringLiteral("SELECT DOCUMENTO FROM EXPHONORARIO_FATURA WHERE FATURA = :FATURA AND PROFISSIONAL = :PROFISSIONAL"));
    db::Query documento(s->Financeiro, tf);
    documento.setSql(QStringLiteral("SELECT NUMEROCPR FROM EXPHONORARIO WHERE DOCUMENTO = :DOCUMENTO"));
    // The suppliers live in another database with a transaction of its own; they are just read
    // here.
    db::Query fornecedor(s->Almoxa, s->TransAlmoxa);
    fornecedor.setSql(QStringLiteral("SELECT CPF, CGC, FORNECEDOR, CUSTOS FROM CADASTRO WHERE CPF = :CPF AND CPF IS NOT NULL"));
    db::Query exporta(s->Financeiro, tf);
    exporta.setSql(QStringLiteral("EXECUTE PROCEDURE EXPORTAHONORARIO_2020(:FORNECEDOR, :EMISSAO, :VENCIMENTO, :COMPETENCIA, :DOCUMENTO, "
                                  ":REFERENCIA, :VALOR, :HISTORICO, :USUARIO, 'HONORARIO', 0, :CONVENIO, :DATALANC, :PROFISSIONAL)"));
    db::Query fatura(s->Financeiro, tf);
    fatura.setSql(QStringLiteral("INSERT INTO EXPHONORARIO_FATURA (PROFISSIONAL, FATURA, DOCUMENTO) VALUES (:PROFISSIONAL, :FATURA, :DOCUMENTO)"));

    for (resumo.first(); !resumo.eof(); resumo.next()) {
        const int codigo = resumo.fieldByName(QStringLiteral("A_MEDICOS"))->asInteger();
        const QString nome = resumo.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
        const QString cpf = resumo.fieldByName(QStringLiteral("A_CPF"))->asString().trimmed();
        // Tested before the fee, so a missing CPF stops the export even where there would be
        // nothing to pay.
        if (cpf.isEmpty()) {
            ui::error(QStringLiteral("Profissional não possui CPF\n") + QString::number(codigo) + QStringLiteral(" - ") + nome);
            r.interrompida = true;
            return r;
        }
        // The rounded value is the one tested and exported, so a fee that rounds to 0 creates no
        // payable.
        const double valor = core::Arredonda(resumo.fieldByName(QStringLiteral("VALOR"))->asFloat());
        if (valor <= 0) continue;
        // The document number joins professional, insurer, attendance and day as text:
        // professional 12, insurer 3 and attendance 4567 give "1234567" followed by the eight
        // digits of the day.
        const QString chave = QString::number(codigo) + QString::number(convenio) + QString::number(atendimento) +
                              hoje.toString(QStringLiteral("ddMMyyyy"));
        // The fee of this professional on this attendance is registered once,
        // whatever the day of the export.
        jaExportado.close();
        jaExportado.setParam(QStringLiteral("FATURA"), atendimento);
        jaExportado.setParam(QStringLiteral("PROFISSIONAL"), codigo);
        jaExportado.open();
        documento.close();
        documento.setParam(QStringLiteral("DOCUMENTO"), chave);
        documento.open();
        // The two look-ups cover different cases: the first finds this professional and attendance
        // from an export on another day, under another number; the second finds a document that
        // already has today's number.
        if (!jaExportado.isEmpty() || !documento.isEmpty()) {
            // Shows the number the fee was stored under, which carries the day of that earlier
            // export; today's key stands in when just the document was found.
            const QString doc = jaExportado.isEmpty() ? chave : jaExportado.field(0)->asString();
            ui::error(QStringLiteral("Profissional:") + QString::number(codigo) + QLatin1Char('-') + nome + QStringLiteral("\nDocumento:") + doc +
                      QStringLiteral("\n á Exportado (Erro 2)"));
            continue;
        }
        fornecedor.close();
        fornecedor.setParam(QStringLiteral("CPF"), cpf);
        fornecedor.open();
        // A professional whose CPF is not in the supplier register is passed over without a
        // message.
        if (fornecedor.isEmpty()) continue;
        const QVariant forn = fornecedor.fieldByName(QStringLiteral("FORNECEDOR"))->value();
        if (forn.isNull() || forn.toInt() == 0)
            ui::error(QStringLiteral("Por favor informe o Fornecedor.\nMédico: ") + QString::number(codigo));
        try {
            // The payable and its link row in EXPHONORARIO_FATURA stand or fall together: if the
            // insert fails, the unit ends without store() and the procedure's work is undone too.
            // Otherwise a payable could exist that the first look-up would not find on a later
            // day.
            db::TransactionUnit unidade(tf);
            const QDateTime dia(hoje, QTime(0, 0));
            // A supplier code of 0 and a null one both reach the procedure as null.
            exporta.setParam(QStringLiteral("FORNECEDOR"), forn.isNull() || forn.toInt() == 0 ? QVariant() : forn);
            // Issue, due date, competence and posting date are the same: the export day at
            // midnight.
            for (const char* p : {"EMISSAO", "VENCIMENTO", "COMPETENCIA", "DATALANC"}) exporta.setParam(QLatin1String(p), dia);
            exporta.setParam(QStringLiteral("DOCUMENTO"), chave);
            exporta.setParam(QStringLiteral("REFERENCIA"), referencia);
            exporta.setParam(QStringLiteral("VALOR"), valor);
            exporta.setParam(QStringLiteral("HISTORICO"),
                             QStringLiteral("Referente Pagamento Médico a ") + QString::number(codigo) + QStringLiteral(" - ") + nome);
            exporta.setParam(QStringLiteral("USUARIO"), Sessao().UsuarioEmUso.toInt());
            exporta.setParam(QStringLiteral("CONVENIO"), convenio);
            exporta.setParam(QStringLiteral("PROFISSIONAL"), codigo);
            exporta.execSQL();
            fatura.setParam(QStringLiteral("PROFISSIONAL"), codigo);
            fatura.setParam(QStringLiteral("FATURA"), atendimento);
            fatura.setParam(QStringLiteral("DOCUMENTO"), chave);
            fatura.execSQL();
            // Stored before it is counted, so `registrados` leaves out a professional whose insert
            // failed.
            unidade.store();
            ++r.registrados;
        } catch (const db::Error&) {
            ui::error(QStringLiteral("Profissional:") + QString::number(codigo) + QLatin1Char('-') + nome +
                      QStringLiteral("Ocorreu um erro na tentativa de registrar o CPR no financeiro-Erro Interno #58"));
            r.interrompida = true;
            return r;
        }
    }
    return r;
}
