/*
 * Lets the user pick ranges of professionals, insurers and dates, then previews or prints the list
 * of attendances they select. FormActivate fills the boxes at each show, monta copies them into a
 * selection for the list form, and the two buttons pass the prepared document to mostra or
 * imprime. The professionals come from a shared query whose sort lines are rewritten here, so it
 * is closed before its text changes and opened again afterwards.
 */
#include "attendance/FiltroAtendimento.h"

#include <QtCore/QDate>
#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <memory>

#include "attendance/ListaAtendimento.h"
#include "data/Dados.h"
#include "data/CamposRegra.h"
#include "data/DadosConvenios.h"
#include "data/DadosProfissionais.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/ComboWidth.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_FiltroAtendimento.h"

namespace {

// A null query leaves the list empty, because the clear comes first. A query that is already open
// is not read again, and its cursor ends past the last row.
void filtroAtendLista(QComboBox* lista, db::Query* q, const char* chave, const char* texto)
{
    lista->clear();
    if (!q) return;
    if (!q->active()) q->open();
    for (q->first(); !q->eof(); q->next())
        lista->addItem(regra::tx(q, chave) + QStringLiteral(" - ") + regra::tx(q, texto),
                       q->fieldByName(QString::fromLatin1(chave))->value());
}

}  // namespace

TFiltroAtendimento::TFiltroAtendimento(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FiltroAtendimento>())
{
    ui->setupUi(this);
    mostra = [this](const report::Document& doc) { report::preview(doc, this); };
    imprime = [](const report::Document& doc) {
        QString erro;
        // A print that fails without an error text ends with no message.
        if (!report::print(doc, report::PrintOptions(), &erro) && !erro.isEmpty()) ui::error(erro);
    };
    // Professionals' and insurers' names at their full length.
    for (QComboBox* c : {ui->w_Medico1, ui->w_Medico2, ui->w_Convenio1, ui->w_Convenio2}) ui::fitWidestItem(c);
    ui->BitBtn3->setShortcut(QKeySequence(Qt::Key_Escape));
    // Before :: the compiler looks up only namespaces and types, so ui::guarded means the
    // namespace although the member is also called ui.
    connect(ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(ui->BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
    connect(ui->BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

TFiltroAtendimento::~TFiltroAtendimento() = default;

void TFiltroAtendimento::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    ui::runGuarded([this] { FormActivate(); });
}

void TFiltroAtendimento::FormActivate()
{
    // The list is not a menu item of its own (its only opener is the
    // authorisation control), so no program registration is made here.
    if (!m_lista) m_lista = new TListaAtendimento(this);
    ui->w_Data1->setDate(QDate::currentDate());
    ui->w_Data2->setDate(QDate::currentDate());
    TDados* d = Dados();
    if (!d) return;
    filtroAtendLista(ui->w_Convenio1, DadosConvenios()->Convenio, "CONVENIO", "A_NOME");
    filtroAtendLista(ui->w_Convenio2, DadosConvenios()->Convenio, "CONVENIO", "A_NOME");
    ui->w_Convenio1->setCurrentIndex(0);
    // The last row, so that untouched boxes span the whole list: 12 insurers give index 11. An
    // empty list gives -1, and currentData is then an invalid QVariant.
    ui->w_Convenio2->setCurrentIndex(ui->w_Convenio2->count() - 1);
    db::Query* med = DadosProfissionais()->PesquisaMed;
    med->close();
    // Sorted by key, so that the first and last rows picked below are the lowest and highest keys.
    med->setSqlLine(3, QStringLiteral("ORDER BY MEDICOS.A_MEDICOS"));
    med->setSqlLine(4, QStringLiteral("ASC"));
    med->open();
    filtroAtendLista(ui->w_Medico1, med, "A_MEDICOS", "A_NOME");
    filtroAtendLista(ui->w_Medico2, med, "A_MEDICOS", "A_NOME");
    ui->w_Medico1->setCurrentIndex(0);
    ui->w_Medico2->setCurrentIndex(ui->w_Medico2->count() - 1);
}

bool TFiltroAtendimento::monta()
{
    if (!m_lista) m_lista = new TListaAtendimento(this);
    TListaAtendimento::Selecao sel;
    sel.medico1 = ui->w_Medico1->currentData();
    sel.medico2 = ui->w_Medico2->currentData();
    sel.convenio1 = ui->w_Convenio1->currentData();
    sel.convenio2 = ui->w_Convenio2->currentData();
    sel.data1 = ui->w_Data1->date();
    sel.data2 = ui->w_Data2->date();
    sel.porLaudo = ui->SelecaoLaudo->isChecked();
    return m_lista->prepara(sel);
}

void TFiltroAtendimento::BitBtn1Click()
{
    // When prepara answers false nothing is shown, yet the dialog still closes as accepted.
    if (monta()) mostra(m_lista->UltimaImpressao);
    // The professionals' list goes back to name order for its other users.
    if (Dados()) {
        DadosProfissionais()->PesquisaMed->close();
        DadosProfissionais()->PesquisaMed->setSqlLine(3, QStringLiteral("ORDER BY MEDICOS.A_NOME"));
        DadosProfissionais()->PesquisaMed->open();
    }
    accept();
}

void TFiltroAtendimento::BitBtn2Click()
{
    if (monta()) imprime(m_lista->UltimaImpressao);
    accept();
}
