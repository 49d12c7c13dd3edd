/*
 * Adds item transfers between treatments to the admission window, plus a dialog that fills in
 * missing treatments on outpatient items. Liga hooks the menu entries and buttons to a
 * TTransfereItens object. A transfer takes two clicks: the first remembers the selected keys,
 * their table and their treatment, and the second, on another treatment line, updates those rows
 * and clears the memory. Transfere is the state between them, 3 while a copy is waiting and 0
 * after it was used. Each moved row keeps its former treatment in TRATANTERIOR, which the way back
 * reads.
 */
#include "attendance/TransfereItens.h"

#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <functional>
#include <set>

#include "attendance/Cad_CPS.h"
#include "attendance/TransfTrat.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosInternacao.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"

namespace {

QAction* transfereItem(QMenu* menu, const char* nome, const char* titulo, std::function<void()> fn)
{
    QAction* a = menu->addAction(QString::fromUtf8(titulo));
    a->setObjectName(QLatin1String(nome));
    // `fn` is copied into the connection, so the caller's lambda may go out of scope. With the
    // menu as context, the connection ends when the menu is destroyed.
    QObject::connect(a, &QAction::triggered, menu, [fn] { ui::runGuarded(fn); });
    return a;
}

void transfereReabre(db::DataSet* d)
{
    if (d && d->active()) {
        d->close();
        d->open();
    }
}

// Returns 0 for every case without a way back: closed or empty lines, no TRATANTERIOR field, or a
// line never moved. Callers can then test one number instead of each condition.
int transfereTratamentoAnterior(db::DataSet* linhas)
{
    if (!linhas || !linhas->active() || linhas->isEmpty()) return 0;
    db::Field* f = linhas->findField(QStringLiteral("TRATANTERIOR"));
    return f ? f->asInteger() : 0;
}

}  // namespace

// Being a child of the window, the object is destroyed with it, so m_janela stays valid for as
// long as the slots can run.
TTransfereItens::TTransfereItens(TCad_CPS* janela) : QObject(janela), m_janela(janela)
{
    setObjectName(QStringLiteral("TransfereItens"));
}

// Looks the grid up by object name on each call. The result is null when the window has no such
// grid, so callers test it.
ui::DBGrid* TTransfereItens::grade(bool matMed) const
{
    return m_janela->findChild<ui::DBGrid*>(matMed ? QStringLiteral("DBGrid32") : QStringLiteral("DBGridInter3"));
}

// First half of the transfer: it only remembers and changes no data. Every early return comes
// before the members are set, so a click with nothing usable selected leaves an earlier copy
// waiting as it was.
void TTransfereItens::TransfereProcedimentosClick(bool matMed)
{
    // The items copied are new items of the other account.
    m_janela->ExigeDireito(TCad_CPS::Direito::Incluir);
    ui::DBGrid* g = grade(matMed);
    db::DataSet* linhas = matMed ? DadosInternacao()->Inter32 : DadosInternacao()->Inter3;
    db::DataSet* partes = DadosInternacao()->Inter2;
    if (!g || !linhas->active() || linhas->isEmpty() || !partes->active() || partes->isEmpty()) return;
    // Rows in the order the user selected them, each once.
    QVariantList chaves;
    // selectedIndexes() gives one index per selected cell, not per row. With rows 4 and 2 selected
    // in a three-column grid it yields 4, 4, 4, 2, 2, 2; insert() succeeds only the first time,
    // which leaves the keys of rows 4 and 2.
    std::set<int> vistas;
    for (const QModelIndex& i : g->selectionModel()->selectedIndexes()) {
        if (!vistas.insert(i.row()).second) continue;
        const QVariant chave = g->valueAt(i.row(), QStringLiteral("INTER3NO"));
        if (!chave.isNull()) chaves << chave;
    }
    if (chaves.isEmpty()) return;
    // These keys drive the UPDATE later. NumeroTransfere is the same list as text, such as "12,
    // 15", and takes no part in the SQL.
    m_chaves = chaves;
    QStringList textos;
    for (const QVariant& c : chaves) textos << QString::number(c.toLongLong());
    NumeroTransfere = textos.join(QStringLiteral(", "));
    TransfereMatMed = matMed;
    ui::showMessage(ui::MsgKind::Information,
                    matMed ? QStringLiteral("Agora siga os seguintes passos:\r1 - Selecione o tratamento que será lançado o(s) Mat/Med(s)\r"
                                            "2 - Pressione com o botão direito do mouse no tratamento selecionado\r3 - Clique na opção de "
                                            "transferência")
                           : QStringLiteral("Agora siga os seguintes passos:\r1 - Selecione o tratamento que será lançado o(s) "
                                            "procedimento(s)\r2 - Pressione com o botão direito no tratamento selecionado\r3 - Clique na "
                                            "opção de transferência"),
                    ui::Buttons::Ok, QStringLiteral("Tranferência de procedimentos"));
    // From here the copy counts as waiting: the second click demands the value 3, and the
    // treatment menu shows its entry only while it holds.
    Transfere = 3;
    if (TransfereProcedTrata) TransfereProcedTrata->setVisible(true);
    // The Inter2 line that is current at copy time is the origin. It must be kept now, because the
    // next step has the user move that same cursor to the target.
    TratamentoOrigem = regra::inteiro(partes, "TRATAMENTO");
}

// Second half of the transfer: the current Inter2 line is the target. Returns the number of rows
// moved, or 0 when nothing was.
int TTransfereItens::TransfereProcedTrataClick()
{
    db::DataSet* partes = DadosInternacao()->Inter2;
    if (!partes->active() || partes->isEmpty()) return 0;
    const int admissao = regra::inteiro(partes, "CODIGOINT");
    db::Query origem;
    NaPrincipal(origem);
    // The cursor has left the origin line, so its billing number is read from the database.
    origem.setSql(QStringLiteral("SELECT FATURANO FROM INTER2 WHERE CODIGOINT = :CODIGOINT AND TRATAMENTO = :TRATAMENTO"));
    origem.setParam(QStringLiteral("CODIGOINT"), admissao);
    origem.setParam(QStringLiteral("TRATAMENTO"), TratamentoOrigem);
    origem.open();
    const QString faturaOrigem = origem.eof() ? QString() : regra::tx(&origem, "FATURANO").trimmed();
    // Origin and target must carry the same billing number, and two empty ones count as the same.
    // An origin of "" and a target of "1520" are refused. The refusal keeps the copied keys, so
    // the user can still pick another target.
    if (faturaOrigem != regra::tx(partes, "FATURANO").trimmed()) {
        ui::error(QStringLiteral("Impossível transferir itens de outros fechamentos."));
        return 0;
    }
    if (Transfere != 3 || m_chaves.isEmpty()) return 0;
    const int destino = regra::inteiro(partes, "TRATAMENTO");
    db::Query q;
    NaPrincipal(q);
    // The table is the one the keys were copied from, whatever tab is in front now.
    q.setSql(QStringLiteral("UPDATE ") + (TransfereMatMed ? QStringLiteral("INTER32") : QStringLiteral("INTER3")) +
             QStringLiteral(" SET TRATAMENTO = :TRATAMENTO, CODIGOINT = :CODIGOINT, TRATANTERIOR = :TRATANTERIOR "
                            "WHERE INTER3NO = :INTER3NO AND CODIGOINT = :CODIGOINT"));
    // Adds up what execSQL returns for each key, so that a transfer which touched no row can be
    // told from a real one further down.
    int movidas = 0;
    {
        // One unit covers all the keys, so the copied items are stored together. An exception on
        // any of them leaves before store() and before the reset below, and the copy is still
        // waiting.
        db::TransactionUnit juntos(SGBD()->TransFatura);
        for (const QVariant& chave : m_chaves) {
            q.setParam(QStringLiteral("TRATAMENTO"), destino);
            // The same value is set and demanded, so the row's admission never changes. Its use is
            // in the WHERE: keys copied in one admission match no row if the window shows another
            // by now.
            q.setParam(QStringLiteral("CODIGOINT"), admissao);
            // Overwrites any earlier origin: an item moved from 3 to 5 and then to 8 remembers
            // only 5.
            q.setParam(QStringLiteral("TRATANTERIOR"), TratamentoOrigem);
            q.setParam(QStringLiteral("INTER3NO"), chave);
            movidas += q.execSQL();
        }
        juntos.store();
    }
    transfereReabre(TransfereMatMed ? DadosInternacao()->Inter32 : DadosInternacao()->Inter3);
    // A copy is good for one transfer. It is forgotten even when no row was touched, as trying the
    // same keys again would find nothing either.
    if (TransfereProcedTrata) TransfereProcedTrata->setVisible(false);
    Transfere = 0;
    m_chaves.clear();
    NumeroTransfere.clear();
    if (movidas == 0) {
        // Another workstation deleted them meanwhile: nothing to report as done.
        ui::warning(QStringLiteral("Nenhum item foi transferido: os itens copiados não existem mais."));
        return 0;
    }
    ui::showMessage(ui::MsgKind::Information, QStringLiteral("Transferência foi realizada com sucesso"), ui::Buttons::Ok,
                    QStringLiteral("Transferência realizada"));
    return movidas;
}

// Moves the Inter2 cursor to the treatment the current line came from; the line itself is not
// moved back. A line with no earlier treatment leaves the cursor where it is.
void TTransfereItens::TratOrigemClick(bool matMed)
{
    const int anterior = transfereTratamentoAnterior(matMed ? DadosInternacao()->Inter32 : DadosInternacao()->Inter3);
    if (anterior == 0) return;
    DadosInternacao()->Inter2->locate(QStringLiteral("TRATAMENTO"), {anterior});
}

void TTransfereItens::SpeedButton44Click()
{
    db::DataSet* atendimento = DadosAtendimento()->CPS1;
    if (!atendimento->active() || atendimento->isEmpty()) return;
    auto* dialogo = ui::dialogoProprio<TTransfTrat>(m_janela);
    // Has to precede exec(), as the dialog has no admission or treatments until setCPS runs.
    // A_DATAFAT gives the start of the period, cut to its date.
    dialogo->setCPS(regra::inteiro(atendimento, "CODIGOCPS"), atendimento->fieldByName(QStringLiteral("A_DATAFAT"))->value().toDate(),
                    QDateTime::currentDateTime());
    dialogo->exec();
}

void TTransfereItens::MudaTratamentoClick()
{
    auto* dialogo = ui::dialogoProprio<Talteracaodetratamento>(m_janela);
    dialogo->exec();
}

// ---------------------------------------------------------------- outpatient items

Talteracaodetratamento::Talteracaodetratamento(QWidget* dono) : QDialog(dono)
{
    // The only action is Button1Click; the date fields get their values when the dialog is shown,
    // not here.
    setObjectName(QStringLiteral("alteracaodetratamento"));
    setWindowTitle(QStringLiteral("Alteração de Tratamento"));
    auto* filtro = new QGroupBox(QStringLiteral("Filtro"), this);
    filtro->setObjectName(QStringLiteral("Panel1"));
    auto* form = new QFormLayout(filtro);
    DateTimePicker1 = new QDateEdit(filtro);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(filtro);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    w_Tratamento = new QLineEdit(filtro);
    w_Tratamento->setObjectName(QStringLiteral("w_Tratamento"));
    w_Tratamento->setToolTip(QStringLiteral("F1 para pesquisar"));
    // The dialog watches the edit's events so that eventFilter can catch F1 before the edit
    // handles it.
    w_Tratamento->installEventFilter(this);
    form->addRow(QStringLiteral("De"), DateTimePicker1);
    form->addRow(QStringLiteral("Até"), DateTimePicker2);
    form->addRow(QStringLiteral("Tratamento"), w_Tratamento);
    Button1 = new QPushButton(QStringLiteral("Processar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Keeps Enter in the treatment field from starting the update; it has to be asked for with the
    // button.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Button1Click(); }); });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(filtro);
    lay->addWidget(Button1, 0, Qt::AlignRight);
}

// The period is set on showing, from today to 30 days ahead (10/03 gives 10/03 to 09/04), so dates
// put in the fields before exec() do not last.
void Talteracaodetratamento::showEvent(QShowEvent* e)
{
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate().addDays(30));
    QDialog::showEvent(e);
}

bool Talteracaodetratamento::eventFilter(QObject* o, QEvent* e)
{
    // The event type is tested before the cast, since only key events are QKeyEvent objects.
    if (o == w_Tratamento && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        ui::runGuarded([this] {
            TConsulta* c = Consulta();
            // The field changes only when the user chose a row with a number other than 0; giving
            // up the search keeps what was typed.
            if (c && c->mostra(QStringLiteral("Tratamento")) == TConsulta::Escolheu && c->inteiro(QStringLiteral("Tratamento")) != 0)
                w_Tratamento->setText(QString::number(c->inteiro(QStringLiteral("Tratamento"))));
        });
        // F1 counts as handled even if nothing was chosen, so it does not go on to the edit. All
        // other events take the normal way.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Returns the number of items changed, which may be 0, or -1 when a check or the database stopped
// it. In the -1 cases the dialog stays open.
int Talteracaodetratamento::Button1Click()
{
    bool numero = false;
    // toInt accepts the whole text or nothing: "12a" clears `numero` just as an empty field does.
    // Zero and negative numbers are turned away with the same message.
    const int tratamento = w_Tratamento->text().trimmed().toInt(&numero);
    if (!numero || tratamento <= 0) {
        ui::warning(QStringLiteral("Informe o número do tratamento para continuar"));
        return -1;
    }
    db::Query existe;
    NaPrincipal(existe);
    existe.setSql(QStringLiteral("SELECT FIRST 1 TRATAMENTO FROM TRATAMENTO WHERE TRATAMENTO = :TRATAMENTO"));
    existe.setParam(QStringLiteral("TRATAMENTO"), tratamento);
    // The number was typed freely, so it is looked up before it is written to any item.
    existe.open();
    if (existe.eof()) {
        ui::warning(QStringLiteral("Não foi possivel encontrar o tratamento."));
        return -1;
    }
    db::DataSet* cab = DadosAtendimento()->CPS1;
    if (!cab->active() || cab->isEmpty()) return -1;
    // Every item of the attendance in the period, not only those from the
    // current line on; items that already have a kind keep it.
    db::Query q;
    NaPrincipal(q);
    // The upper limit is exclusive and set to midnight after the last day, so that day counts in
    // full: 10/03 to 12/03 becomes from 10/03 00:00 to before 13/03 00:00, and an item of 12/03 at
    // 23:59:59 is included. With <= on the bare date it would be missed.
    q.setSql(QStringLiteral("UPDATE CPS2 SET TRATAMENTO = :TRATAMENTO WHERE CODIGOCPS2 = :CODIGOCPS AND TRATAMENTO IS NULL "
                            "AND DATA >= :DE AND DATA < :ATE"));
    q.setParam(QStringLiteral("TRATAMENTO"), tratamento);
    q.setParam(QStringLiteral("CODIGOCPS"), regra::inteiro(cab, "CODIGOCPS"));
    q.setParam(QStringLiteral("DE"), QDateTime(DateTimePicker1->date(), QTime(0, 0)));
    q.setParam(QStringLiteral("ATE"), QDateTime(DateTimePicker2->date().addDays(1), QTime(0, 0)));
    int mudadas = 0;
    try {
        mudadas = q.execSQL();
        // Committed inside the try, so that a failing commit is reported like a failing UPDATE and
        // the success message is not reached.
        SGBD()->TransFatura->commitRetaining();
    } catch (const db::Error& e) {
        ui::error(QStringLiteral("Houve um problema em atualizar esse registro: ") + e.message());
        return -1;
    }
    ui::information(QStringLiteral("Processo concluido"));
    db::DataSet* linhas = DadosConta()->CPS2;
    // Reopening loses the current row, so its INDICE is saved first and looked up again
    // afterwards. With closed or empty lines the QVariant is null and the lookup is skipped.
    const QVariant atual = linhas->active() && !linhas->isEmpty() ? linhas->fieldByName(QStringLiteral("INDICE"))->value() : QVariant();
    transfereReabre(linhas);
    if (!atual.isNull()) linhas->locate(QStringLiteral("INDICE"), {atual});
    accept();
    return mudadas;
}

// ---------------------------------------------------------------- wiring

TTransfereItens* transfereitens::Liga(TCad_CPS* janela)
{
    // Wires the feature into a window that is already built, finding everything by object name.
    // Each part is optional: what the window does not have is passed over, and the object is
    // returned all the same.
    auto* t = new TTransfereItens(janela);
    auto* menuProc = janela->findChild<QMenu*>(QStringLiteral("Menu3"));
    auto* menuMatMed = janela->findChild<QMenu*>(QStringLiteral("MenuMatMedInt"));
    auto* menuTrat = janela->findChild<QMenu*>(QStringLiteral("Menu4"));
    // All three menus or none: copying from a line menu is of no use without the entry in the
    // treatment menu that completes it.
    if (menuProc && menuMatMed && menuTrat) {
        transfereItem(menuProc, "TransfereProcedimentos1", "Copiar Procedimento(s) Selecionado(s)",
                      [t] { t->TransfereProcedimentosClick(false); });
        transfereItem(menuMatMed, "TransfereMatMed1", "Copiar Mat/Med Selecionado(s)", [t] { t->TransfereProcedimentosClick(true); });
        t->TratOrigem = transfereItem(menuProc, "TratOrigem", "Ir Para Tratamento de Origem", [t] { t->TratOrigemClick(false); });
        t->TratOrigem2 = transfereItem(menuMatMed, "TratOrigem2", "Ir Para Tratamento de Origem", [t] { t->TratOrigemClick(true); });
        t->TransfereProcedTrata = transfereItem(menuTrat, "TransfereProcedTrata", "Transferir Itens Selecionados",
                                                [t] { t->TransfereProcedTrataClick(); });
        // Hidden from the start, since nothing has been copied yet.
        t->TransfereProcedTrata->setVisible(false);
        // The way back is offered only on a line that was moved here.
        QObject::connect(menuProc, &QMenu::aboutToShow, t,
                         [t] { t->TratOrigem->setVisible(transfereTratamentoAnterior(DadosInternacao()->Inter3) != 0); });
        // Visibility is worked out each time the menu is about to open, because the current line
        // may have changed since the last time.
        QObject::connect(menuMatMed, &QMenu::aboutToShow, t,
                         [t] { t->TratOrigem2->setVisible(transfereTratamentoAnterior(DadosInternacao()->Inter32) != 0); });
        QObject::connect(menuTrat, &QMenu::aboutToShow, t, [t] { t->TransfereProcedTrata->setVisible(t->Transfere == 3); });
    }
    // Extended selection lets Ctrl and Shift pick several rows, which the copy step reads from the
    // grid's selection model.
    for (const char* nome : {"DBGridInter3", "DBGrid32"})
        if (auto* g = janela->findChild<ui::DBGrid*>(QLatin1String(nome))) g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (auto* painel = janela->findChild<QWidget*>(QStringLiteral("Panel10"))) {
        auto* b = new QPushButton(QStringLiteral("Transferir"), painel);
        b->setObjectName(QStringLiteral("SpeedButton44"));
        b->setToolTip(QStringLiteral("Transfeir Mat/Med Entre Tratamentos"));
        // Goes in just before the last layout item: with four items the index is 3. An empty
        // layout would give -1, hence the max with 0. If the panel has no box layout, the button
        // is only its child and no layout places it.
        if (auto* l = qobject_cast<QBoxLayout*>(painel->layout())) l->insertWidget(std::max(0, l->count() - 1), b);
        QObject::connect(b, &QPushButton::clicked, t, [t] { ui::runGuarded([t] { t->SpeedButton44Click(); }); });
    }
    // This button already exists in the window, so it only gets its tooltip and its slot here.
    if (auto* b = janela->findChild<QPushButton*>(QStringLiteral("MudaTratamento"))) {
        b->setToolTip(QStringLiteral("Preencher Tratamento Automático"));
        QObject::connect(b, &QPushButton::clicked, t, [t] { ui::runGuarded([t] { t->MudaTratamentoClick(); }); });
    }
    return t;
}
