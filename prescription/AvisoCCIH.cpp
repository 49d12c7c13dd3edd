/*
 * Fills the two grids of the infection-control notice from two databases and prints from the
 * dialog. Stock issues are read through the Almoxa connection and authorization forms through
 * Fatura, and one helper turns either result into grid rows. Choosing a preset interval only moves
 * the dates; a grid changes when its filter button is pressed. The first page prints by the dates
 * in its boxes, while the second prints the form of the current grid row, which ties that print to
 * the grid's column order.
 */
#include "prescription/AvisoCCIH.h"

#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "prescription/Ficha_CCIH.h"
#include "prescription/RelCCIH.h"
#include "ui_AvisoCCIH.h"

namespace {

// Fills a grid with the query's rows: one column per field, the given titles.
void avisoCcihPreenche(QTableWidget* grade, db::Query& q, const QStringList& campos, const QStringList& titulos)
{
    // clear() wipes headings as well as cells but keeps the dimensions, so the rows go to zero
    // here and the columns and titles are set again on each fill. Titles are matched to fields by
    // position: both lists need the same order and length.
    grade->clear();
    grade->setRowCount(0);
    grade->setColumnCount(static_cast<int>(campos.size()));
    grade->setHorizontalHeaderLabels(titulos);
    for (; !q.eof(); q.next()) {
        const int linha = grade->rowCount();
        grade->insertRow(linha);
        for (int c = 0; c < campos.size(); ++c) {
            const db::Field* f = q.fieldByName(campos.at(c));
            QString texto;
            // A null field, or one the query does not return, leaves the cell empty. The name is
            // compared exactly, so only a field passed as DATA in capitals gets the date and time
            // format.
            if (f && !f->isNull())
                texto = campos.at(c) == QLatin1String("DATA") ? f->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")) : f->asString().trimmed();
            // The grid takes ownership of the item. Empty texts get an item too, so a filled row
            // has one in each column.
            grade->setItem(linha, c, new QTableWidgetItem(texto));
        }
    }
    grade->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (grade->rowCount() > 0) grade->selectRow(0);
}

}  // namespace

TAvisoCCIH::TAvisoCCIH(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TAvisoCCIH>())
{
    m_ui->setupUi(this);
    // These pointers are shortcuts to widgets that belong to the form; they are not to be deleted
    // here.
    w_Data1 = m_ui->w_Data1;
    w_Data2 = m_ui->w_Data2;
    w_Data3 = m_ui->w_Data3;
    w_Data4 = m_ui->w_Data4;
    w_Intervalo = m_ui->w_Intervalo;
    w_Intervalo2 = m_ui->w_Intervalo2;
    ParecerTodos = m_ui->ParecerTodos;
    ParecerSem = m_ui->ParecerSem;
    ParecerCom = m_ui->ParecerCom;
    GridDispensados = m_ui->GridDispensados;
    GridFormularios = m_ui->GridFormularios;
    // Yesterday to today on both pages; nothing is read until "Filtrar".
    const QDate hoje = QDate::currentDate();
    for (QDateEdit* d : {w_Data1, w_Data3}) d->setDate(hoje.addDays(-1));
    for (QDateEdit* d : {w_Data2, w_Data4}) d->setDate(hoje);
    // No preset interval is chosen at the start. The handlers below listen to activated, which Qt
    // emits only for a choice made by the user, so setting an index in code leaves the dates
    // alone.
    w_Intervalo->setCurrentIndex(-1);
    w_Intervalo2->setCurrentIndex(-1);
    connect(w_Intervalo, &QComboBox::activated, this, [this](int) { w_IntervaloChange(); });
    connect(w_Intervalo2, &QComboBox::activated, this, [this](int) { w_Intervalo2Change(); });
    connect(m_ui->BotaoFiltrar, &QPushButton::clicked, this, ui::guarded([this] { BotaoFiltrarClick(); }));
    connect(m_ui->BotaoImprimir, &QPushButton::clicked, this, ui::guarded([this] { BotaoImprimirClick(); }));
    connect(m_ui->BotaoFiltrar2, &QPushButton::clicked, this, ui::guarded([this] { BotaoFiltrar2Click(); }));
    connect(m_ui->BotaoImprimir2, &QPushButton::clicked, this, ui::guarded([this] { BotaoImprimir2Click(); }));
}

// Defined here because the unique_ptr members need complete types, and the header only
// forward-declares them.
TAvisoCCIH::~TAvisoCCIH() = default;

QString TAvisoCCIH::LinhaParecer(int escolha)
{
    // Both conditions begin with AND, so the line has to follow an existing WHERE. Another value,
    // such as 0, gives an empty line and leaves the period as the only filter.
    if (escolha == 1) return QStringLiteral("AND PARECER2 IS NULL");
    if (escolha == 2) return QStringLiteral("AND PARECER2 IS NOT NULL");
    return QString();
}

void TAvisoCCIH::w_IntervaloChange()
{
    w_Data1->setDate(core::DataInicialPeriodo(w_Intervalo->currentIndex()));
    w_Data2->setDate(core::DataFinalPeriodo(w_Intervalo->currentIndex()));
}

void TAvisoCCIH::w_Intervalo2Change()
{
    w_Data3->setDate(core::DataInicialPeriodo(w_Intervalo2->currentIndex()));
    w_Data4->setDate(core::DataFinalPeriodo(w_Intervalo2->currentIndex()));
}

void TAvisoCCIH::BotaoFiltrarClick()
{
    TSGBD* s = SGBD();
    db::Query q(s ? s->Almoxa : nullptr, s ? s->TransAlmoxa : nullptr);
    // The inner joins leave out an issue line without its saida1 or produtos row, and ccih = 'S'
    // keeps the controlled products only.
    q.setSql(QStringList{QStringLiteral("SELECT Saida2.codsaida, saida2.codigomm, produtos.a_nome, saida2.quantidade, saida1.prescricao"),
                         QStringLiteral("FROM Saida2"), QStringLiteral("INNER join saida1 on (saida1.codsaida=saida2.codsaida)"),
                         QStringLiteral("INNER join produtos on (produtos.numero=saida2.codigomm)"),
                         QStringLiteral("WHERE  (Saida2.DATA between :data1 and :data2) AND (produtos.ccih = 'S')")});
    // Dates bound as dates: a day-first text would be read month-first by the server.
    q.setParam(QStringLiteral("data1"), w_Data1->date());
    q.setParam(QStringLiteral("data2"), w_Data2->date());
    q.open();
    avisoCcihPreenche(GridDispensados, q, {QStringLiteral("CODSAIDA"), QStringLiteral("CODIGOMM"), QStringLiteral("A_NOME"), QStringLiteral("QUANTIDADE"), QStringLiteral("PRESCRICAO")},
                      {QString::fromUtf8("Saída"), QString::fromUtf8("Código Med."), QStringLiteral("Nome"), QStringLiteral("Qtde"), QString::fromUtf8("Prescrição")});
}

void TAvisoCCIH::BotaoImprimirClick()
{
    // Built at the first print and kept for the next ones, so both dates are set again before each
    // preview.
    if (!m_lista) m_lista = std::make_unique<TListaCCIH>();
    m_lista->data1 = w_Data1->date().toString(QStringLiteral("dd/MM/yyyy"));
    m_lista->data2 = w_Data2->date().toString(QStringLiteral("dd/MM/yyyy"));
    m_lista->Preview();
}

void TAvisoCCIH::BotaoFiltrar2Click()
{
    TSGBD* s = SGBD();
    db::Query q(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
    // ParecerTodos needs no test: when neither of the other two is checked, the choice falls to 0.
    const int escolha = ParecerSem->isChecked() ? 1 : ParecerCom->isChecked() ? 2 : 0;
    q.setSql(QStringList{QStringLiteral("select indice, cps, data, medicoccih, nomepac from ccih"),
                         QStringLiteral("where data between :data1 and :data2"), LinhaParecer(escolha),
                         QStringLiteral("order by data, indice")});
    // The end is the day after "Final": forms of the whole last day count.
    q.setParam(QStringLiteral("data1"), QDateTime(w_Data3->date(), QTime(0, 0)));
    q.setParam(QStringLiteral("data2"), QDateTime(w_Data4->date().addDays(1), QTime(0, 0)));
    q.open();
    // BotaoImprimir2Click reads column 0 as the form's key and column 4 as its attendance, so a
    // change of this order has to be made there and in the hidden column below as well.
    avisoCcihPreenche(GridFormularios, q, {QStringLiteral("INDICE"), QStringLiteral("DATA"), QStringLiteral("MEDICOCCIH"), QStringLiteral("NOMEPAC"), QStringLiteral("CPS")},
                      {QStringLiteral("Indice"), QStringLiteral("Data"), QString::fromUtf8("Médico"), QStringLiteral("Paciente"), QStringLiteral("Registro")});
    // The attendance goes to the print only.
    GridFormularios->setColumnHidden(4, true);
}

void TAvisoCCIH::BotaoImprimir2Click()
{
    const int linha = GridFormularios->currentRow();
    // currentRow() is -1 while no row is current, as in a grid that was not filtered yet or came
    // back empty; there is no form to print then.
    if (linha < 0 || !GridFormularios->item(linha, 0)) return;
    if (!m_ficha) m_ficha = std::make_unique<TFicha_CCIH>();
    m_ficha->Indice = GridFormularios->item(linha, 0)->text().toInt();
    // Hiding the column does not remove its items, so the attendance can still be read here.
    m_ficha->varcps = GridFormularios->item(linha, 4) ? GridFormularios->item(linha, 4)->text() : QString();
    m_ficha->Preview();
}
