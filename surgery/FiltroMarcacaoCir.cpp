/*
 * Dialog that filters and prints the surgical centre's map by professional range, period, time
 * window and status. The constructor fills the lists and sets the widest professional range, and
 * the filtrocir functions keep each code edit and its list in step. Either print button goes
 * through BitBtn1Click, which puts the text of filtro into the report's query, binds the values
 * and emits the document. The chosen status is read in both methods, which must agree on when
 * :FEITO exists.
 */
#include "surgery/FiltroMarcacaoCir.h"

#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "core/Datas.h"
#include "lookups/Consulta.h"
#include "lookups/TabFiltro.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "surgery/ListasCirurgia.h"

namespace {

// The status items and the code each selects ("Marcado" also takes a booking without one).
struct FiltroCirStatus {
    // UTF-8 text, converted with fromUtf8 when the buttons are made.
    const char* legenda;
    const char* codigo;
};
// The position here is also the button's id. filtro gives 0 and 1 their own meaning and takes the
// code of later entries, so id 2 looks for '8'. New entries belong after the first two.
const FiltroCirStatus kFiltroCirStatus[] = {
    {"Todos", ""},           {"Marcado", "0"},         {"Realizadas", "8"},      {"Suspensas", "1"},     {"Obitos", "2"},
    {"Não Programadas -NP", "3"}, {"Realizadas - NP", "4"}, {"Suspensas - NP", "5"}, {"Obitos - NP", "6"},
};

// Also compared in BitBtn1Click, so the window title and this constant must stay equal for
// printing to work.
const QString kFiltroCirTitulo = QStringLiteral("Mapa do Centro Cirurgico");

// A source that is missing or closed leaves the list empty.
void filtroCirEnche(QComboBox* lista, db::Query* origem)
{
    lista->clear();
    if (!origem || !origem->active()) return;
    const int nome = origem->fieldByName(QStringLiteral("A_NOME"))->index();
    const int codigo = origem->fieldByName(QStringLiteral("A_MEDICOS"))->index();
    // The rows are read by index. A professional "ANA" with code 12 shows as "ANA - 12" and
    // carries 12 as item data, which segue searches for.
    for (int i = 0, n = origem->recordCount(); i < n; ++i)
        lista->addItem(origem->displayTextAt(i, nome).trimmed() + QStringLiteral(" - ") + origem->displayTextAt(i, codigo).trimmed(),
                       origem->valueAt(i, codigo));
}

// F1 in a code edit: the general lookup; its choice goes into the edit and the list follows.
class FiltroCirTeclaF1 : public QObject {
public:
    // The edit is the parent, so the filter is destroyed together with the edit it watches.
    FiltroCirTeclaF1(QLineEdit* edit, QComboBox* lista, filtrocir::Consulta consulta)
        : QObject(edit), m_edit(edit), m_lista(lista), m_consulta(consulta)
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Everything but F1 pressed in this edit goes on to its normal handling; F1 itself stops
        // here.
        if (o != m_edit || e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1) return false;
        // Qt does not support exceptions leaving an event handler, so the lookup runs inside the
        // guard.
        ui::runGuarded([this] { escolhe(); });
        return true;
    }

private:
    void escolhe()
    {
        TConsulta* c = Consulta();
        if (!c) return;
        int codigo = 0;
        if (m_consulta == filtrocir::Consulta::Convenios) {
            if (c->ShowConvenio() == TConsulta::Escolheu) codigo = c->CodigoConv();
        } else if (c->ShowMedicos() == TConsulta::Escolheu) {
            codigo = c->A_Medicos();
        }
        // The code is still 0 when the lookup was cancelled, and the edit then keeps its text.
        if (codigo <= 0) return;
        // setText does not emit editingFinished, so the list has to be moved explicitly.
        m_edit->setText(QString::number(codigo));
        filtrocir::segue(m_edit, m_lista);
    }
    QLineEdit* m_edit;
    QComboBox* m_lista;
    filtrocir::Consulta m_consulta;
};

}  // namespace

namespace filtrocir {

// Moves the list to the code typed. Empty text or a code not in the list leaves the selection
// alone, so edit and list can then differ; the report goes by the edit.
void segue(QLineEdit* edit, QComboBox* lista)
{
    bool ok = false;
    const int codigo = edit->text().trimmed().toInt(&ok);
    if (!ok) return;
    const int i = lista->findData(codigo);
    if (i >= 0) lista->setCurrentIndex(i);
}

void ligaCodigo(QObject* dono, QLineEdit* edit, QComboBox* lista, Consulta consulta)
{
    QObject::connect(edit, &QLineEdit::editingFinished, dono, [edit, lista] { segue(edit, lista); });
    // activated fires only on a user's choice, not on the setCurrentIndex in segue, so the two
    // connections cannot set each other off.
    QObject::connect(lista, &QComboBox::activated, dono, [edit, lista] { edit->setText(lista->currentData().toString()); });
    // Not kept in a variable because the edit owns it.
    new FiltroCirTeclaF1(edit, lista, consulta);
}

}  // namespace filtrocir

TFiltroMarcacaoCir::TFiltroMarcacaoCir(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FiltroMarcacaoCir"));
    setWindowTitle(kFiltroCirTitulo);
    auto* raiz = new QVBoxLayout(this);

    auto* medicos = new QGroupBox(QStringLiteral(" Profissional "), this);
    medicos->setObjectName(QStringLiteral("w_Medicos"));
    auto* gm = new QGridLayout(medicos);
    // Nine digits at most keep the code within an int, as 999999999 is below 2147483647. Empty
    // text is accepted too, so BitBtn1Click still has to check the conversion.
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this);
    edMedico1 = new QLineEdit(medicos);
    edMedico1->setObjectName(QStringLiteral("edMedico1"));
    edMedico2 = new QLineEdit(medicos);
    edMedico2->setObjectName(QStringLiteral("edMedico2"));
    w_Medico1 = new QComboBox(medicos);
    w_Medico1->setObjectName(QStringLiteral("w_Medico1"));
    w_Medico2 = new QComboBox(medicos);
    w_Medico2->setObjectName(QStringLiteral("w_Medico2"));
    for (QLineEdit* e : {edMedico1, edMedico2}) {
        e->setValidator(digitos);
        e->setMaximumWidth(80);
    }
    for (QComboBox* c : {w_Medico1, w_Medico2}) {
        c->setMaxVisibleItems(15);
        c->setMinimumWidth(320);
    }
    gm->addWidget(new QLabel(QStringLiteral("De"), medicos), 0, 0);
    gm->addWidget(edMedico1, 0, 1);
    gm->addWidget(w_Medico1, 0, 2);
    gm->addWidget(new QLabel(QStringLiteral("Ate"), medicos), 1, 0);
    gm->addWidget(edMedico2, 1, 1);
    gm->addWidget(w_Medico2, 1, 2);
    raiz->addWidget(medicos);

    auto* datas = new QGroupBox(QStringLiteral(" Intervalo de Datas "), this);
    auto* gd = new QGridLayout(datas);
    w_Intervalo = new QComboBox(datas);
    w_Intervalo->setObjectName(QStringLiteral("w_Intervalo"));
    // The index of the item is what w_IntervaloChange passes to the period functions, so the order
    // carries meaning.
    w_Intervalo->addItems({QStringLiteral("Hoje"), QStringLiteral("Ontem"), QStringLiteral("Ultimos 7 dias"), QStringLiteral("Mês atual"),
                           QStringLiteral("Ultimo Mês"), QStringLiteral("Ultimos 30 dias")});
    // Both dates start at today, in line with the first item, "Hoje".
    w_Data1 = new QDateEdit(QDate::currentDate(), datas);
    w_Data1->setObjectName(QStringLiteral("w_Data1"));
    w_Data2 = new QDateEdit(QDate::currentDate(), datas);
    w_Data2->setObjectName(QStringLiteral("w_Data2"));
    for (QDateEdit* d : {w_Data1, w_Data2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    // 00:00 to 23:59 covers the whole day until the user narrows it.
    w_Hora1 = new QTimeEdit(QTime(0, 0), datas);
    w_Hora1->setObjectName(QStringLiteral("w_Hora1"));
    w_Hora2 = new QTimeEdit(QTime(23, 59), datas);
    w_Hora2->setObjectName(QStringLiteral("w_Hora2"));
    for (QTimeEdit* t : {w_Hora1, w_Hora2}) t->setDisplayFormat(QStringLiteral("HH:mm"));
    gd->addWidget(new QLabel(QStringLiteral("Intervalo"), datas), 0, 0);
    gd->addWidget(w_Intervalo, 0, 1, 1, 2);
    gd->addWidget(new QLabel(QStringLiteral("Inicial"), datas), 1, 0);
    gd->addWidget(w_Data1, 1, 1);
    gd->addWidget(w_Hora1, 1, 2);
    gd->addWidget(new QLabel(QStringLiteral("Final"), datas), 2, 0);
    gd->addWidget(w_Data2, 2, 1);
    gd->addWidget(w_Hora2, 2, 2);
    raiz->addWidget(datas);

    w_status = new QGroupBox(QStringLiteral(" Por Status da Cirurgia"), this);
    w_status->setObjectName(QStringLiteral("w_status"));
    auto* gs = new QGridLayout(w_status);
    Status = new QButtonGroup(this);
    int i = 0;
    for (const FiltroCirStatus& st : kFiltroCirStatus) {
        auto* b = new QRadioButton(QString::fromUtf8(st.legenda), w_status);
        b->setObjectName(QStringLiteral("Status%1").arg(i));
        // Ids follow the table from 0 to 8.
        Status->addButton(b, i);
        // Two columns, filled row by row: id 5 lands in row 2, column 1.
        gs->addWidget(b, i / 2, i % 2);
        ++i;
    }
    Status->button(0)->setChecked(true);
    raiz->addWidget(w_status);

    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Tela"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Impressora"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("&Fechar"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
        // With autoDefault off, a focused button leaves Enter to the dialog, whose keyPressEvent
        // moves the focus on.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    // Both professional lists, first to last by code.
    TTabFiltro* t = TabFiltro();
    // The shared tables are used when they exist; otherwise the dialog makes its own set and owns
    // it as parent.
    if (!t) t = m_tabFiltroProprio = new TTabFiltro(this);
    // Must come before the lists are filled, since a closed table gives an empty list.
    t->AbreTabelaMedicos();
    filtroCirEnche(w_Medico1, t->Medico1);
    filtroCirEnche(w_Medico2, t->Medico2);
    if (w_Medico1->count() > 0) {
        // First code here and last code below make the initial range take in the whole list. With
        // empty lists the edits stay blank, and printing asks for the codes.
        w_Medico1->setCurrentIndex(0);
        edMedico1->setText(w_Medico1->currentData().toString());
    }
    if (w_Medico2->count() > 0) {
        w_Medico2->setCurrentIndex(w_Medico2->count() - 1);
        edMedico2->setText(w_Medico2->currentData().toString());
    }

    // Connected to activated, so only a choice by the user rewrites the dates, even when the same
    // item is chosen again.
    connect(w_Intervalo, &QComboBox::activated, this, ui::guarded([this] { w_IntervaloChange(); }));
    filtrocir::ligaCodigo(this, edMedico1, w_Medico1, filtrocir::Consulta::Medicos);
    filtrocir::ligaCodigo(this, edMedico2, w_Medico2, filtrocir::Consulta::Medicos);
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(false); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(true); }));
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

TFiltroMarcacaoCir::~TFiltroMarcacaoCir() = default;

void TFiltroMarcacaoCir::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control instead of pressing a button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Replaces both dates and leaves the times as they are.
void TFiltroMarcacaoCir::w_IntervaloChange()
{
    const int i = w_Intervalo->currentIndex();
    w_Data1->setDate(core::DataInicialPeriodo(i));
    w_Data2->setDate(core::DataFinalPeriodo(i));
}

void TFiltroMarcacaoCir::edMedico1Exit() { filtrocir::segue(edMedico1, w_Medico1); }
void TFiltroMarcacaoCir::edMedico2Exit() { filtrocir::segue(edMedico2, w_Medico2); }

// Builds the WHERE text with named parameters, which BitBtn1Click binds. Dates and times are
// compared separately: the 1st to the 3rd, 08:00 to 12:00, takes the mornings of all three days,
// not one continuous span. A start time later than the end time therefore matches nothing.
QString TFiltroMarcacaoCir::filtro() const
{
    // The time window applies to every day of the period.
    QString f = QStringLiteral(
        "WHERE ( MarcaCirurgia.A_Medicos >= :MEDICO1 AND MarcaCirurgia.A_Medicos <= :MEDICO2) AND ( ( MarcaCirurgia.DATA >= :DATA1 AND "
        "CAST( MarcaCirurgia.HORA AS TIME ) >= :HORA1 ) AND ( MarcaCirurgia.DATA <= :DATA2 AND CAST( MarcaCirurgia.HORA AS TIME ) <= :HORA2 ) )");
    // checkedId is -1 when no button is checked; that counts as 0, which adds no status condition.
    const int s = std::max(0, Status->checkedId());
    if (s == 1) f += QStringLiteral(" AND ( MarcaCirurgia.FEITO IS NULL OR MarcaCirurgia.FEITO = '0' )");
    else if (s > 1) f += QStringLiteral(" AND ( MarcaCirurgia.FEITO = :FEITO )");
    return f;
}

// Prints with the values on screen; direto is true from the printer button and false from the
// screen button.
void TFiltroMarcacaoCir::BitBtn1Click(bool direto)
{
    if (windowTitle() != kFiltroCirTitulo) return;
    bool ok1 = false, ok2 = false;
    const int medico1 = edMedico1->text().trimmed().toInt(&ok1);
    const int medico2 = edMedico2->text().trimmed().toInt(&ok2);
    // The focus goes to the first edit without a valid code, "De" before "Ate".
    if (!ok1 || !ok2) {
        ui::warning(QStringLiteral("Informe os códigos dos profissionais (De e Ate)."));
        (ok1 ? edMedico2 : edMedico1)->setFocus();
        return;
    }
    // Created on first use and kept for later prints, so the query below may still hold the
    // previous filter.
    if (!RelMarcacaoCir) RelMarcacaoCir = new TRelMarcacaoCir(this);
    db::Query* q = RelMarcacaoCir->Query1;
    q->close();
    // Removes the earlier values; otherwise a :FEITO from the last print could remain when the new
    // text has none.
    q->clearParams();
    // Replaces one line of the report's SQL, so repeated prints do not pile up conditions.
    q->setSqlLine(6, filtro());
    q->setParam(QStringLiteral("MEDICO1"), medico1);
    q->setParam(QStringLiteral("MEDICO2"), medico2);
    q->setParam(QStringLiteral("DATA1"), w_Data1->date());
    q->setParam(QStringLiteral("DATA2"), w_Data2->date());
    // Rebuilt from hour and minute so that the window opens exactly at the start of the minute
    // shown.
    q->setParam(QStringLiteral("HORA1"), QTime(w_Hora1->time().hour(), w_Hora1->time().minute()));
    // Extended to the end of the minute: 12:00 becomes 12:00:59.999, so a booking at 12:00:30 is
    // still included.
    q->setParam(QStringLiteral("HORA2"), QTime(w_Hora2->time().hour(), w_Hora2->time().minute(), 59, 999));
    const int s = Status->checkedId();
    // The same limit as in filtro: :FEITO is in the text only for ids above 1.
    if (s > 1) q->setParam(QStringLiteral("FEITO"), QString::fromLatin1(kFiltroCirStatus[s].codigo));
    // The period as text for the report, in the short date format of the current locale.
    RelMarcacaoCir->w_DataInicial = QLocale().toString(w_Data1->date(), QLocale::ShortFormat);
    RelMarcacaoCir->w_DataFinal = QLocale().toString(w_Data2->date(), QLocale::ShortFormat);
    listcir::emite(RelMarcacaoCir->Documento(), direto, this);
}
