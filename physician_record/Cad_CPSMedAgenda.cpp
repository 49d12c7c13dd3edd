// The menus of the day's lists: status corrections of an appointment, the
// optional columns, the patient's records, copying the day's agenda to
// another day, and pausing or reopening an attendance of the attended list.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QSet>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <exception>
#include <optional>
#include <utility>

#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/Dados.h"
#include "data/CamposRegra.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPSMed.h"

namespace {

// The optional columns of the appointments list: menu caption, column, key of med.ini.
struct CadCpsMedAgendaColuna {
    // Caption of the menu item, stored as UTF-8 and turned into a QString when the menu is built.
    const char* titulo;
    // Index of the column in DBGrid1. The menu action carries the same number as its data, and
    // that number is the only link from a clicked item back to its entry here.
    int coluna;
    // Key under the "visivel" section of med.ini, where "S" shows the column and "N" hides it. It
    // is also the tail of the action's object name, as in "Idad1_cidade".
    const char* chave;
};
// The numbers must follow the column order of DBGrid1: if a column is inserted before "Cidade", 8
// has to become 9 here, or the menu will hide its neighbour. A new optional column needs only a
// new entry, since the menu, the saving and the hiding all loop over this table or over the
// actions made from it.
constexpr CadCpsMedAgendaColuna cadCpsMedAgendaColunas[] = {
    {"Idade", 6, "idade"}, {"Cidade", 8, "cidade"}, {"Profissão", 9, "profissao"}, {"Observação", 10, "observacao"}};

// Columns the agenda copy takes from the source appointment.
constexpr const char* cadCpsMedAgendaCopiados[] = {
    "CODIGOPAC", "CONVENIO", "HORA",   "HORA2",       "OBSERVACAO", "PACIENTE",  "TELEFONE",
    "TELEFONEAUX", "TIPO",   "CONTATO", "CODIGOPROC", "CODIGOAMB", "EXTRA",    "DATA2",      "CONTRASTE", "ANESTESIA",
    "SOLCREMEB", "PLANO",    "DATAUSER1", "VERSAO",   "IP",        "GRUPOSUS", "USERB1",    "USERB2",
    "USERGERACAO", "SALA",   "DESTAQUE", "QUEIXA",    "UNIDADENEGOCIO_SOLICITANTE"};
// The visit's instants (entry, arrival, registering) keep their distance to
// the slot's day: the copy's times of day read as the source's did.
constexpr const char* cadCpsMedAgendaInstantes[] = {"ENTROUEM", "CHEGOUEM", "FATURADOEM"};

// Sets a dataset event aside and gives it back however the scope ends.
template <class E>
struct CadCpsMedAgendaSuspenso {
    // A reference to the live event slot, so the dataset or field that owns it must outlive this
    // object.
    E& evento;
    // Copy of the handler taken before the slot is emptied. In the constructor it is initialised
    // ahead of the body that clears the slot, so it holds the original.
    E guardado;
    explicit CadCpsMedAgendaSuspenso(E& e) : evento(e), guardado(e) { evento = nullptr; }
    // Runs on a normal return, an early return and an exception alike, which is why callers need
    // no restoring code in their catch blocks.
    ~CadCpsMedAgendaSuspenso()
    {
        evento = nullptr;
        evento = guardado;
    }
};

// Identity of a booking within one professional's day: time, patient code and name. 08:30 for "
// Ana " with code 15 gives "08:30:00|15|ANA", so spacing and letter case do not make two bookings
// differ. A null code counts as 0, which leaves the name to tell unregistered patients apart.
QString cadCpsMedAgendaChaveHorario(const QVariant& hora, const QString& paciente, const QVariant& codigoPac)
{
    // The time column may arrive as a date-time or as a plain time. Both are reduced to the time
    // of day, since the date part would keep the source and target days from ever matching.
    const QTime t = hora.typeId() == QMetaType::QDateTime ? hora.toDateTime().time() : hora.toTime();
    return t.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('|') + QString::number(codigoPac.toLongLong()) + QLatin1Char('|') +
           paciente.trimmed().toUpper();
}

}  // namespace

// Builds both context menus and hooks them to their grids. The actions kept in members
// (ChamarPaciente1, ChamarPaciente8, OpcaoM, colunasOpcionais) are the ones other methods change
// later, so they must exist before a menu is first opened.
void TCad_CPSMed::ligaMenus()
{
    Ui::TCad_CPSMed* u = m_ui.get();
    // Adds an entry, names it and routes its click through ui::guarded to a member function
    // without parameters or result. Handlers with another signature are connected by hand further
    // down.
    const auto item = [this](QMenu* menu, const char* nome, const QString& texto, void (TCad_CPSMed::*fn)()) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, ui::guarded([this, fn] { (this->*fn)(); }));
        return a;
    };
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    ChamarPaciente1 = item(PopupMenu2, "ChamarPaciente1", QStringLiteral("Chamar Paciente"), &TCad_CPSMed::ChamarPaciente1Click);
    item(PopupMenu2, "Registrarsomentenamarcao1", QStringLiteral("No &Consultório"), &TCad_CPSMed::Registrarsomentenamarcao1Click);
    item(PopupMenu2, "CancelaroAgendimento1", QStringLiteral("Cancelar o Atendimento"), &TCad_CPSMed::CancelaroAgendimento1Click);
    item(PopupMenu2, "ColocarcomoemAtraso1", QStringLiteral("Paciente em Atraso"), &TCad_CPSMed::ColocarcomoemAtraso1Click);
    PopupMenu2->addSeparator();
    // The three period filters are checkable and start on the first one. No action group ties them
    // together here, so checking one does not uncheck the others by itself.
    const auto periodo = [&](int i, const char* nome, const QString& texto, void (TCad_CPSMed::*fn)()) {
        OpcaoM[i] = item(PopupMenu2, nome, texto, fn);
        OpcaoM[i]->setCheckable(true);
        OpcaoM[i]->setChecked(i == 0);
    };
    periodo(0, "OpcaoM1", QStringLiteral("Todas as Marcações"), &TCad_CPSMed::OpcaoM1Click);
    periodo(1, "OpcaoM2", QStringLiteral("Marcadas até as 13:00"), &TCad_CPSMed::OpcaoM2Click);
    periodo(2, "OpcaoM3", QStringLiteral("Marcadas após as 13:00"), &TCad_CPSMed::OpcaoM3Click);
    PopupMenu2->addSeparator();
    // May be null; the columns then start hidden and the menu still works, but a choice is not
    // saved.
    os::IniFile* med = Arquivos::IniMed.get();
    for (const auto& c : cadCpsMedAgendaColunas) {
        QAction* a = PopupMenu2->addAction(QString::fromUtf8(c.titulo));
        a->setObjectName(QStringLiteral("Idad1_") + QLatin1String(c.chave));
        a->setCheckable(true);
        a->setData(c.coluna);
        // Only "S", in either case and with spaces ignored, shows the column. A missing key or
        // another text leaves it hidden.
        a->setChecked(med && med->readString(QStringLiteral("visivel"), QLatin1String(c.chave)).trimmed().toUpper() == QLatin1String("S"));
        connect(a, &QAction::triggered, this, [this, a] { ui::runGuarded([this, a] { Idad1Click(a); }); });
        colunasOpcionais.append(a);
    }
    // Applies the saved choice to the columns the grid has now; the two connections below repeat
    // it after each reset of the model.
    aplicaColunasOpcionais();
    // The grid's columns come anew with the list's layout: the choice is applied again.
    connect(u->DBGrid1->dataModel(), &QAbstractItemModel::modelReset, this, [this] { aplicaColunasOpcionais(); });
    connect(u->DBGrid1->dataModel(), &ui::DataSetModel::columnsReset, this, [this] { aplicaColunasOpcionais(); });
    PopupMenu2->addSeparator();
    item(PopupMenu2, "VisualizarPronturios1", QStringLiteral("Visualizar Prontuários"), &TCad_CPSMed::VisualizarPronturios1Click);
    // Connected separately because the handler returns the number of copies, which the pointer
    // type taken by item() does not accept.
    QAction* copia = PopupMenu2->addAction(QStringLiteral("Copiar agenda para dia..."));
    copia->setObjectName(QStringLiteral("Copiaragendaparadia1"));
    connect(copia, &QAction::triggered, this, ui::guarded([this] { Copiaragendaparadia1Click(); }));

    PopupMenu8 = new QMenu(this);
    PopupMenu8->setObjectName(QStringLiteral("PopupMenu8"));
    ChamarPaciente8 = item(PopupMenu8, "ChamarPaciente8", QStringLiteral("Chamar Paciente"), &TCad_CPSMed::ChamarPaciente1Click);
    MenuItem8 = item(PopupMenu8, "MenuItem8", QStringLiteral("Colocar o &Atendimento em Pausa"), &TCad_CPSMed::MenuItem8Click);
    MenuItem11 = item(PopupMenu8, "MenuItem11", QStringLiteral("&Desproteger Prontuário"), &TCad_CPSMed::MenuItem11Click);

    // Each grid gets its own menu, and PopupMenu2Popup runs before the menu appears so that
    // visibility and enabling reflect the row of that moment. The position arrives in viewport
    // coordinates, hence the mapping through viewport() and not through the grid itself.
    for (ui::DBGrid* g : {u->DBGrid1, u->DBGrid14}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        QMenu* menu = g == u->DBGrid1 ? PopupMenu2 : PopupMenu8;
        connect(g, &QWidget::customContextMenuRequested, this, [this, g, menu](const QPoint& pos) {
            ui::runGuarded([this, menu] { PopupMenu2Popup(menu); });
            menu->popup(g->viewport()->mapToGlobal(pos));
        });
    }
}

// The checked state of the actions is the single source for which columns show, so this can be
// called again at any time with the same outcome.
void TCad_CPSMed::aplicaColunasOpcionais()
{
    for (QAction* a : std::as_const(colunasOpcionais)) m_ui->DBGrid1->setColumnHidden(a->data().toInt(), !a->isChecked());
}

// Adjusts the "Chamar Paciente" entries of both menus just before one opens. They exist only for
// users whose "paineldechamada" setting is "S".
void TCad_CPSMed::PopupMenu2Popup(QMenu* menu)
{
    const bool painel = LeParametroUsuario(QStringLiteral("paineldechamada"), QStringLiteral("main")) == QLatin1String("S");
    ChamarPaciente1->setVisible(painel);
    if (painel) {
        db::DataSet* m = DadosAgenda()->Marcacao;
        // A closed or empty list reads as status 0, which falls in the group below and so disables
        // the call unless recalling is allowed.
        const int s = m->active() && !m->isEmpty() ? regra::inteiro(m, "STATUS") : 0;
        const bool fechado = s == 0 || s == 3 || s == 4 || s == 5 || s == 9 || s == 10;
        // The parameter "RechamarPaciente" set to "S" lifts the status restriction. Without it, a
        // row with status 2 can be called and one with status 5 cannot.
        ChamarPaciente1->setEnabled(!fechado || LeParametro(QStringLiteral("RechamarPaciente")) == QLatin1String("S"));
    }
    // The attended list calls from its own row's page, not from the menu.
    ChamarPaciente8->setVisible(painel && !(menu == PopupMenu8 && ListaPaciente->active() && !ListaPaciente->isEmpty()));
}

// Takes an appointment from status 3 back to 2 and empties HORA2. With any other status, or
// without a current row, it returns without a message.
void TCad_CPSMed::CancelaroAgendimento1Click()
{
    db::DataSet* m = DadosAgenda()->Marcacao;
    if (!m->active() || m->isEmpty() || regra::inteiro(m, "STATUS") != 3) return;
    m->edit();
    regra::poe(m, "STATUS", 2);
    regra::campo(m, "HORA2")->clear();
    m->post();
}

// Sets status 5 and empties HORA2. Status 4 is the only one refused, and the check comes before
// edit() so that a refusal does not leave the dataset in edit state.
void TCad_CPSMed::ColocarcomoemAtraso1Click()
{
    db::DataSet* m = DadosAgenda()->Marcacao;
    if (!m->active() || m->isEmpty()) return;
    if (regra::inteiro(m, "STATUS") == 4) {
        ui::information(QStringLiteral("O Prontuário se encontra Fechado.\rImpossivel Alteração"));
        return;
    }
    m->edit();
    regra::poe(m, "STATUS", 5);
    regra::campo(m, "HORA2")->clear();
    m->post();
}

// A checkable action has already flipped when triggered arrives, so isChecked() is the new choice.
// The grid changes first and the choice is then saved for the next start.
void TCad_CPSMed::Idad1Click(QAction* a)
{
    m_ui->DBGrid1->setColumnHidden(a->data().toInt(), !a->isChecked());
    for (const auto& c : cadCpsMedAgendaColunas) {
        // Finds the key from the column number: 8 leads to "cidade".
        if (c.coluna != a->data().toInt()) continue;
        if (os::IniFile* med = Arquivos::IniMed.get())
            med->writeString(QStringLiteral("visivel"), QLatin1String(c.chave), a->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    }
}

// Opens the record page on the whole history of the patient in the current appointment row, and
// ends through Btn_TodosClick, which loads the previous attendances.
void TCad_CPSMed::VisualizarPronturios1Click()
{
    db::DataSet* m = DadosAgenda()->Marcacao;
    if (!m->active() || m->isEmpty()) return;
    const int paciente = regra::inteiro(m, "CODIGOPAC");
    // A booking without a registered patient has code 0 and no history to show.
    if (paciente == 0) return;
    db::DataSet* c = DadosAtendimento()->CPS1;
    // Any edit under way has to be settled before the dataset is closed and its query changed.
    c->checkBrowseMode();
    c->close();
    // The WHERE clause lives in slot 4 of the CPS1 query. posicionaNaLista writes the same slot,
    // so each call replaces the other's filter instead of adding to it. The leading 0 is harmless
    // in a number: patient 15 becomes 015.
    c->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOPAC = 0%1").arg(paciente));
    c->open();
    mostraPagina(m_ui->Tela2);
    m_ui->AbasAtendimento->setCurrentIndex(0);
    Btn_TodosClick();
}

// Copies the bookings of the day selected in the calendar to a day typed by the user and returns
// how many were written. It returns 0 without a professional, on a cancelled or blank answer, and
// on an invalid date. Repeating the copy adds only what is missing, and naming the source day
// itself as target adds nothing, as each booking is already there.
int TCad_CPSMed::Copiaragendaparadia1Click()
{
    ExigeDireito(this, "INCLUIR");
    TDados& d = *Dados();
    const int medico = codigoMedicoPagina();
    if (medico == 0) return 0;
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // Tomorrow is offered as the default. An empty optional means the dialog was cancelled, which
    // is treated like a blank answer.
    const std::optional<QString> resposta =
        ui::inputBox(QStringLiteral("Copiar para Data"), QStringLiteral("Data"), QDate::currentDate().addDays(1).toString(formato));
    if (!resposta || resposta->trimmed().isEmpty()) return 0;
    const QDate destino = QDate::fromString(resposta->trimmed(), formato);
    // A date that does not exist, such as 31/02/2025, is refused here before anything is read or
    // locked.
    if (!destino.isValid()) {
        ui::error(QStringLiteral("Data inválida: ") + resposta->trimmed());
        return 0;
    }
    const QDate origem = m_ui->w_Data->selectedDate();
    db::DataSet* m = DadosAgenda()->Marcacao;
    // Comes before the events are set aside, so an edit the user had open is settled with its
    // usual rules in force.
    m->checkBrowseMode();

    // The rules that check a booking typed by hand stay out of the copy,
    // and come back whatever happens.
    const CadCpsMedAgendaSuspenso calculo(m->onCalcFields);
    // With this handler and the others off, nothing they would fill in or check happens for the
    // copies; the loop below has to set each field a copy needs.
    const CadCpsMedAgendaSuspenso antesDeGravar(m->beforePost);
    const CadCpsMedAgendaSuspenso procedimento(m->fieldByName(QStringLiteral("CODIGOAMB"))->onValidate);
    const CadCpsMedAgendaSuspenso depoisDeGravar(m->afterPost);

    int copiados = 0;
    try {
        db::TransactionUnit unidade(SGBD()->TransFatura);
        // Two workstations copying the same day take turns: the second finds
        // the first one's copies and leaves them be.
        {
            // The lock is on the professional's own row, so copies for different professionals do
            // not wait for each other. It must be taken before the target day is read: the other
            // way round, both workstations could see an empty day and both would write.
            db::Query trava(SGBD()->Fatura, SGBD()->TransFatura);
            trava.setSql(QStringLiteral("SELECT A_MEDICOS FROM MEDICOS WHERE A_MEDICOS = :MEDICO WITH LOCK"));
            trava.setParam(QStringLiteral("MEDICO"), medico);
            trava.open();
        }
        // What the target day already has: a booking copied before is not copied again.
        QSet<QString> existentes;
        {
            // Loads the keys of the target day once, so that each source row is checked in memory
            // and not by a query of its own.
            db::Query ja(SGBD()->Fatura, SGBD()->TransFatura);
            ja.setSql(QStringLiteral("SELECT HORA, PACIENTE, CODIGOPAC FROM MARCACAO WHERE A_MEDICOS = :MEDICO AND DATA = :DATA"));
            ja.setParam(QStringLiteral("MEDICO"), medico);
            ja.setParam(QStringLiteral("DATA"), destino);
            for (ja.open(); !ja.eof(); ja.next())
                existentes.insert(cadCpsMedAgendaChaveHorario(ja.field(0)->value(), ja.field(1)->asString(), ja.field(2)->value()));
        }
        // Reads the source through a query of its own, because appending to the Marcacao dataset
        // moves that dataset's cursor.
        db::Query fonte(SGBD()->Fatura, SGBD()->TransFatura);
        fonte.setSql(QStringList{QStringLiteral("SELECT * FROM MARCACAO"),
                                 QStringLiteral("WHERE A_MEDICOS = :MEDICO AND DATA = :DATA ORDER BY HORA, NUMERO")});
        fonte.setParam(QStringLiteral("MEDICO"), medico);
        fonte.setParam(QStringLiteral("DATA"), origem);
        fonte.open();
        for (fonte.first(); !fonte.eof(); fonte.next()) {
            const QString paciente = regra::tx(&fonte, "PACIENTE").trimmed();
            // A slot without a patient's name is not a booking and is not copied.
            if (paciente.isEmpty()) continue;
            const QString chave = cadCpsMedAgendaChaveHorario(regra::campo(&fonte, "HORA")->value(), paciente,
                                                              regra::campo(&fonte, "CODIGOPAC")->value());
            if (existentes.contains(chave)) continue;
            m->append();
            // These fields describe the copy and not the source: target day, the logged-in user,
            // this workstation and the moment of copying. CADASTRADOEM takes today's date at
            // midnight.
            regra::poe(m, "A_MEDICOS", medico);
            regra::poe(m, "DATA", destino);
            regra::poe(m, "CODIGO", regrascadastro::usuarioLogado(d));
            regra::poe(m, "USER2", regrascadastro::usuarioLogado(d));
            regra::poe(m, "DATAUSER2", QDateTime::currentDateTime());
            regra::poe(m, "IP1", Arquivos::IPEstacao);
            regra::poe(m, "VERSAO1", Arquivos::VersaoSistema);
            regra::poe(m, "CADASTRADOEM", QDateTime(QDate::currentDate(), QTime(0, 0)));
            // STATUS is not in the copied list, so the progress of the source appointment is not
            // carried over. A column added to the table has to be added to the list by hand if
            // copies should keep it.
            for (const char* campo : cadCpsMedAgendaCopiados) regra::poe(m, campo, regra::campo(&fonte, campo)->value());
            for (const char* campo : cadCpsMedAgendaInstantes) {
                const db::Field* f = regra::campo(&fonte, campo);
                // Moves the instant by whole days. From 10/03 to 17/03 the distance is 7, so an
                // arrival at 08:05 on the 10th becomes 08:05 on the 17th; a target before the
                // source gives a negative distance. Null instants are left unset.
                if (!f->isNull()) regra::poe(m, campo, f->asDateTime().addDays(origem.daysTo(destino)));
            }
            m->post();
            // Adding the new key also covers repeats inside the source day: two rows with the same
            // time, code and name give one copy.
            existentes.insert(chave);
            ++copiados;
        }
        // Reached only after the last row was posted; an exception on any row skips it.
        unidade.store();
    } catch (...) {
        // Nothing of a copy that failed stays: the list shows what is stored.
        m->cancel();
        // Rows already posted would otherwise stay visible in the open dataset. Closing it makes
        // w_DataClick read the day again, and the exception then goes on to the caller.
        m->close();
        w_DataClick();
        throw;
    }
    // Makes the copies visible to other workstations and releases the lock on the professional's
    // row.
    SGBD()->TransFatura->commitRetaining();
    w_DataClick();
    ui::information(QStringLiteral("Horários copiados com Sucesso"));
    return copiados;
}

// ---------------------------------------------------------------- pause and reopen

bool TCad_CPSMed::posicionaNaLista()
{
    // False means there is nothing to act on: the list is closed or empty, the row has no code, or
    // the attendance is no longer stored. On true, CPS1 stands on a fresh copy of the row, which
    // the callers then edit.
    if (!ListaPaciente->active() || ListaPaciente->isEmpty()) return false;
    const int codigo = regra::inteiro(ListaPaciente, "CODIGOCPS");
    if (codigo == 0) return false;
    // Read again even when it stands there: another workstation may have
    // concluded or paused it, and the decision is taken on what is stored.
    db::DataSet* c = DadosAtendimento()->CPS1;
    c->checkBrowseMode();
    c->close();
    c->setSqlLine(4, QStringLiteral("WHERE CODIGOCPS = 0%1").arg(codigo));
    c->open();
    return !c->isEmpty();
}

// Reads the attended list again after a change and returns to the same attendance. The code is
// taken before close(), as the row cannot be read afterwards.
void TCad_CPSMed::reabreLista()
{
    const int codigo = ListaPaciente->active() && !ListaPaciente->isEmpty() ? regra::inteiro(ListaPaciente, "CODIGOCPS") : 0;
    ListaPaciente->close();
    ListaPaciente->open();
    if (codigo) ListaPaciente->locate(QStringLiteral("CODIGOCPS"), {codigo});
}

// Puts an attendance in pause, which is ESTADO 6. States 0, 1, 2 and 4 are refused; state 3, the
// one MenuItem11Click gives to a reopened attendance, can be paused.
void TCad_CPSMed::MenuItem8Click()
{
    if (!posicionaNaLista()) return;
    db::DataSet* c = DadosAtendimento()->CPS1;
    const int estado = regra::inteiro(c, "ESTADO");
    if (estado == 0 || estado == 1 || estado == 2 || estado == 4) {
        ui::information(QStringLiteral("O atendimento não esta em andamento\rvocê não pode colocar em pausa"));
        return;
    }
    c->edit();
    regra::poe(c, "ESTADO", 6);
    c->post();
    reabreLista();
}

// Takes a concluded attendance (ESTADO 4) back to 3. The checks run from cheap to specific, and no
// field is touched until all of them have passed.
void TCad_CPSMed::MenuItem11Click()
{
    if (!ListaPaciente->active() || ListaPaciente->isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Deseja realmente retirar a alta profissional?"))) return;
    // Read after the question is answered, so that a change made elsewhere while the dialog was
    // open is still noticed.
    if (!posicionaNaLista()) return;
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (regra::inteiro(c, "ESTADO") != 4) {
        ui::information(QStringLiteral("O Prontuário se encontra ainda em Aberto\rNão é necessario desproteger o mesmo"));
        return;
    }
    // With the parameter "PROFBLOCRECEITA" on, only the professional responsible for the
    // attendance may reopen it. Both codes are compared as trimmed text.
    if (LeParametro(QStringLiteral("PROFBLOCRECEITA")) == QLatin1String("S") &&
        regra::tx(c, "MEDRESP").trimmed() != regra::txAberto(DadosUsuarios()->Vendedor, "MEDICO").trimmed()) {
        ui::error(QStringLiteral("Você não pode Alterar receituário de outro profissional"));
        return;
    }
    const QDate data = regra::data(c, "A_DATAFAT").date();
    // Reopening is possible on the attendance's day and the day after: for 10/03 it works on the
    // 10th and 11th and is refused from the 12th on. An attendance without a valid date is refused
    // too.
    if (!data.isValid() || QDate::currentDate() >= data.addDays(2)) {
        ui::error(QStringLiteral("O prazo máximo para modifição do Prontuário\rfoi expirado!"));
        return;
    }
    // The concluded attendance's edit lock steps aside for this change only.
    const CadCpsMedAgendaSuspenso trava(c->beforeEdit);
    // Must follow the guard above; the handler is back in place when the method ends.
    c->edit();
    try {
        regra::poe(c, "ESTADO", 3);
        regra::campo(c, "DATAHORAMED2")->clear();
        const QDateTime saida = regra::data(c, "DATASAIDA");
        if (saida.isValid()) {
            bool ok = false;
            int dias = LeParametro(QStringLiteral("limitediasalta")).trimmed().toInt(&ok);
            // A missing, blank or non-numeric parameter means 60 days.
            if (!ok) dias = 60;
            // The limit day itself still counts as within reach: on 10/06 with 60 days the
            // boundary is 11/04, so a discharge of 11/04 is cleared.
            if (QDate::currentDate().addDays(-dias) > saida.date()) {
                ui::error(QStringLiteral("Impossivel Retirar Alta!\rNão é possivel por alta já existia a + de %1 dias!\rParametro "
                                         "associado \"limitediasalta\"")
                              .arg(dias));
            } else {
                // These fields together make up the discharge, so they are emptied together.
                // PRAVEL goes only when it holds "E"; another value is kept.
                for (const char* campo : {"DATASAIDA", "HORASAIDA", "MOTIVO", "TIPOALTATISS", "TIPOSAIDA"}) regra::campo(c, campo)->clear();
                if (regra::tx(c, "PRAVEL").trimmed() == QLatin1String("E")) regra::campo(c, "PRAVEL")->clear();
            }
        }
        c->post();
    } catch (...) {
        // Cancels only while an edit is still open, since the failure may come after the dataset
        // has returned to browse state.
        if (c->state() != db::State::Browse) c->cancel();
        throw;
    }
    reabreLista();
}
