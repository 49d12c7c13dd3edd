/*
 * Lays out a ward-by-ward bed list with the current occupant and diet of each bed, and opens it in
 * a preview as soon as the widget is shown. Three queries work as a chain: Alas drives the report,
 * its LEITO selects the occupant in Paciente, and the occupant's CODIGOINT selects the diet in
 * Prescricao. w_ListaBeforePrint follows that chain for each bed and leaves the results in the m_
 * fields, which the band's lambdas read right after. showEvent hides the widget and shows a new
 * document on each opening.
 */
#include "inpatient/ListaPacIntNut.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QShowEvent>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorHandler.h"

namespace {

QString nutCampo(db::Query* q, const char* nome) { return receita::campo(q, nome); }

// Gives a null date when the query or the field is missing or the value is NULL, so callers need
// only isValid(). The time part is dropped.
QDate nutData(db::Query* q, const char* nome)
{
    const db::Field* f = q ? q->findField(QLatin1String(nome)) : nullptr;
    return f && !f->isNull() ? f->asDateTime().date() : QDate();
}

}  // namespace

// Only creates the queries and their SQL; nothing is opened until Documento. Without a database
// module they get null connections, so the widget can still be constructed. They take this widget
// as parent, which is why the destructor deletes nothing.
TListaPacIntNut::TListaPacIntNut(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Pacientes Internados (Nutrição)"));
    TSGBD* s = SGBD();
    Alas = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    // Sorted by ward name first because the group header breaks on NOMEALA. The inner join leaves
    // out a bed whose A_GRUPO matches no ward.
    Alas->setSql(QStringList{QStringLiteral("SELECT A.A_ALA, A.A_NOME AS NOMEALA, L.LEITO, L.A_NOME AS NOMELEITO"),
                             QStringLiteral("FROM LEITOS L"), QStringLiteral("INNER JOIN ALAS A ON (A.A_ALA=L.A_GRUPO)"),
                             QStringLiteral("WHERE L.A_ATIVO = 'S'"), QStringLiteral("ORDER BY A.A_NOME, L.A_NOME")});
    Paciente = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    // Only bed periods without an end date qualify, and if a bed has several, the descending date
    // with FIRST 1 picks the one begun last.
    Paciente->setSql(QStringList{
        QStringLiteral("SELECT FIRST 1 I4.CODIGOINT, C1.DAYHOSPITAL, P.NASC, C1.CORONAVIRUS, P.A_NOME, C1.A_DATAFAT AS DATA"),
        QStringLiteral("FROM  INTER4 I4"), QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOCPS=I4.CODIGOINT)"),
        QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC=C1.CODIGOPAC)"),
        QStringLiteral("WHERE I4.LEITO = :LEITO AND I4.DATAFIM IS NULL"), QStringLiteral("ORDER BY I4.DATA DESC")});
    Prescricao = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    // The inner join passes over prescriptions without a diet line: if Monday's has a diet and
    // Tuesday's has none, Monday's is printed.
    Prescricao->setSql(QStringList{QStringLiteral("SELECT FIRST 1 ND.DIETA"), QStringLiteral("FROM NotaMedDieta ND"),
                                   QStringLiteral("INNER JOIN NOTAMED N1 ON (N1.A_NOTAMED=ND.PRESCRICAO)"),
                                   QStringLiteral("WHERE N1.CODIGOCPS= :CODIGOINT"), QStringLiteral("ORDER BY N1.DATAHORA DESC")});
}

TListaPacIntNut::~TListaPacIntNut() = default;

// Called once for each bed during layout, with Alas standing on that bed. Every field is cleared
// first, because an empty bed returns early and would otherwise print the previous bed's occupant.
void TListaPacIntNut::w_ListaBeforePrint(const QDate& hoje)
{
    m_leito = nutCampo(Alas, "NOMELEITO");
    m_cps.clear();
    m_nome.clear();
    m_admissao.clear();
    m_idade.clear();
    m_dieta.clear();
    m_hospitalDia.clear();
    m_marcas.clear();
    Paciente->close();
    Paciente->setParam(QStringLiteral("LEITO"), Alas->fieldByName(QStringLiteral("LEITO"))->value());
    Paciente->open();
    // Closed before the early return, so an empty bed does not leave the last occupant's diet
    // open.
    Prescricao->close();
    // A bed without an open bed period prints only its name.
    if (Paciente->isEmpty()) return;
    const db::Field* cps = Paciente->fieldByName(QStringLiteral("CODIGOINT"));
    // Besides being printed, a filled m_cps is the sign of an occupied bed that the captions in
    // Documento test.
    m_cps = QString::number(cps->asInteger());
    m_nome = nutCampo(Paciente, "A_NOME");
    const QDate admissao = nutData(Paciente, "DATA");
    m_admissao = admissao.isValid() ? admissao.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    const QDate nasc = nutData(Paciente, "NASC");
    m_idade = QString::number(core::CalculaIdade(nasc, hoje));
    Prescricao->setParam(QStringLiteral("CODIGOINT"), cps->value());
    Prescricao->open();
    if (!Prescricao->isEmpty()) m_dieta = nutCampo(Prescricao, "DIETA");
    if (nutCampo(Paciente, "DAYHOSPITAL") == QLatin1String("1")) m_hospitalDia = QStringLiteral("HOSPITAL DIA");
    QStringList marcas;
    const QString corona = nutCampo(Paciente, "CORONAVIRUS");
    if (corona == QLatin1String("S"))
        marcas << QStringLiteral("SINT. RESPIRATÓRIO");
    else if (corona == QLatin1String("C"))
        marcas << QStringLiteral("CORONAVÍRUS");
    // Compares day and month only: born on 5 May 1950, the patient gets the mark on 5 May of a
    // later year. It can appear together with the respiratory mark, while "S" and "C" exclude each
    // other.
    if (nasc.isValid() && nasc.day() == hoje.day() && nasc.month() == hoje.month()) marcas << QStringLiteral("ANIVERSÁRIO");
    m_marcas = marcas.join(QStringLiteral("  "));
}

report::Document TListaPacIntNut::Documento(const QDate& hoje)
{
    using namespace report;
    const QString arial = QStringLiteral("Arial");
    Report r;
    r.title = QStringLiteral("Pacientes Internados (Nutrição)");
    r.setPage(Paper::A4, Orientation::Landscape, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();

    Band& cab = r.addBand(BandType::PageHeader, 32);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L, 6, QStringLiteral("Pacientes Internados (Nutrição)"), Font(arial, 12, true)).align = Align::Center;

    // The group starts a new page for each ward, so a sheet can be handed to its ward.
    Band& grupo = r.addGroupHeader(8, QStringLiteral("NOMEALA"));
    grupo.forceNewPage = true;
    grupo.addLabel(0, 1, 50, 5, QStringLiteral("Unidade de Internação:"), Font(arial, 10, true));
    grupo.addDbText(50, 1, 150, 5, QStringLiteral("NOMEALA"), Alas).font = Font(arial, 10, true);

    Band& linha = r.addBand(BandType::Detail, 21);
    linha.autoStretch = true;
    // Runs before the row's items are evaluated; hoje is copied in, so ages and birthdays refer to
    // one day throughout the document.
    linha.beforePrint = [this, hoje](Band&) {
        w_ListaBeforePrint(hoje);
        return true;
    };
    const Font normal(arial, 8);
    const Font negrito(arial, 8, true);
    linha.addShape(0, 0, L, 0.2, ShapeType::HorizontalLine);
    linha.addExpression(0, 1, 28, 4.5, [this] { return m_leito; }).font = Font(arial, 9, true, true);
    linha.addExpression(29, 1, 16, 4.5, [this] { return m_cps; }).font = normal;
    Item& nome = linha.addMemo(46, 1, 92, 4.5, [this] { return m_nome; });
    nome.font = Font(arial, 9, true);
    // A bed without an occupant prints only its name.
    const auto rotulo = [this](const QString& texto) { return [this, texto] { return m_cps.isEmpty() ? QString() : texto; }; };
    // Captions go through rotulo and not addLabel because a label would print its text beside an
    // empty bed too.
    linha.addExpression(140, 1, 15, 4.5, rotulo(QStringLiteral("Admissão"))).font = negrito;
    linha.addExpression(155, 1, 20, 4.5, [this] { return m_admissao; }).font = normal;
    linha.addExpression(177, 1, 10, 4.5, rotulo(QStringLiteral("Idade:"))).font = negrito;
    linha.addExpression(187, 1, 10, 4.5, [this] { return m_idade; }).font = normal;
    linha.addExpression(199, 1, 24, 4.5, [this] { return m_hospitalDia; }).font = negrito;
    Item& marcas = linha.addExpression(224, 1, L - 224, 4.5, [this] { return m_marcas; });
    marcas.font = negrito;
    marcas.color = QColor(Qt::red);
    linha.addExpression(0, 7, 12, 4.5, rotulo(QStringLiteral("Dieta:"))).font = negrito;
    linha.addMemo(12, 7, 80, 4.5, [this] { return m_dieta; }).font = normal;
    // The columns the nutrition staff fill in by hand.
    const QStringList colunas = {QStringLiteral("Dieta"),  QStringLiteral("Desjesum"), QStringLiteral("Almoço"),
                                 QStringLiteral("Lanche Tarde"), QStringLiteral("Jantar"), QStringLiteral("Ceia"),
                                 QStringLiteral("Colação"), QStringLiteral("Observação")};
    const double x0 = 95;
    // The eight boxes share equally what is left to the right of 95, so adding a name to colunas
    // narrows them all. They are fixed shapes and labels, drawn for an empty bed as well.
    const double w = (L - x0) / colunas.size();
    for (int i = 0; i < colunas.size(); ++i) {
        linha.addShape(x0 + i * w, 7, w, 13, ShapeType::Rectangle);
        linha.addLabel(x0 + i * w + 0.5, 7.3, w - 1, 4, colunas.at(i), Font(arial, 7, true));
    }

    internacao::rodape(r, QStringLiteral("ListaPacIntNut"));
    // The footer band can be looked up only after internacao::rodape has run; the test covers a
    // report that has none.
    if (Band* rodape = r.band(BandType::PageFooter))
        rodape->beforePrint = [](Band& b) {
            const QColor cor = ui::colorFromString(receita::campo(DadosEmpresa()->Empresas, "CORRELATORIO"));
            for (const auto& item : b.items()) item->background = cor;
            return true;
        };

    // Closing first forces a new read, so beds changed since the last preview are seen. The three
    // queries are closed again once layout() has taken what it needs.
    Alas->close();
    Alas->open();
    r.setDataSet(Alas);
    Document doc = r.layout();
    Paciente->close();
    Prescricao->close();
    Alas->close();
    return doc;
}

void TListaPacIntNut::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The form itself has nothing to show: it stands for its preview, which
    // opens beside the other windows (not modal).
    QTimer::singleShot(0, this, [this] {
        // The timer waits until the show event is finished. By then the widget may have been
        // hidden again, in which case no preview opens.
        if (!isVisible()) return;
        hide();
        ui::runGuarded([this] {
            // Its parent is this widget's parent, since this widget is now hidden. Shown without
            // exec(), it outlives the lambda and deletes itself when closed.
            auto* previa = new report::PreviewDialog(Documento(), parentWidget());
            previa->setAttribute(Qt::WA_DeleteOnClose);
            previa->show();
        });
    });
}
