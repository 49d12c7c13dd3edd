/*
 * Shows and edits the APAC records of one attendance in a window with a front sheet, a back sheet
 * and a list of the patient's APACs. apac::Liga opens it from a button of the attendance window,
 * and abre loads the rows and stands on the last one. The sheets share one data source over the
 * APAC dataset, whose state decides which buttons work. novaApac fills a new row; a save or a
 * delete commits and then reruns the list through reabreLista. A column needs a place in
 * apacColunas to be saved, besides its control on a sheet.
 */
#include "attendance/Cad_APAC.h"
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>
#include <utility>
#include <vector>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>

#include "attendance/Cad_CPS.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"

namespace {

// Pairs a column with its caption. The captions hold accented text, so they go through
// QString::fromUtf8 when the controls are built.
struct ApacCampo {
    const char* campo;
    const char* rotulo;
};

// The columns the window writes (FINALIDADE is the prints' and is kept).
const char* const apacColunas[] = {
    "CODIGOCPS", "DATA", "VALIDADE", "PROFISSIONAL", "PROCED1", "PROCED2", "PROCED3", "PROCED4", "PROCED5", "PROCED6", "QTDE1",
    "QTDE2", "QTDE3", "QTDE4", "QTDE5", "QTDE6", "CID", "CIDSEC", "CIDOUTRO", "OBSERVACAO", "EXAMES", "LOCALTUMOR", "CIDTUMOR",
    "LIFONODOS", "LIFONODOSNAOAVALIADO", "LOCALMETASTASE", "ESTADIOUICC", "ESTADIO", "GRAUHISTOPATOLOGICO", "DIAGNOSTICOCITO",
    "DATADIAG", "TRATAMENTOANTERIOR", "TRATAMENTO1", "TRATAMENTO2", "TRATAMENTO3", "DATATRATAMENTO1", "DATATRATAMENTO2",
    "DATATRATAMENTO3", "CONTINUIDADETRATAMENTO", "DATAINICIOTRATAMENTO", "ESQUEMA", "MESESPLANEJADOS", "MESESAUTORIZADOS",
    "PIO_INICIAL_OD", "PIO_INICIAL_OE", "PIO_OD", "PIO_OE", "ESC_INICIAL_OD", "ESC_INICIAL_OE", "ESC_OD", "ESC_OE", "COLIRIO"};

// The order here is the order of the form rows. The constructor inserts the professional's name at
// row 3, right below PROFISSIONAL, so a row added or moved above that point has to change that
// index too.
constexpr ApacCampo apacFrente[] = {
    {"DATA", "Data Inicio"},    {"VALIDADE", "Validade"}, {"PROFISSIONAL", "Profissional"}, {"CID", "Cid10 Principal"},
    {"CIDSEC", "Cid Secund."},  {"CIDOUTRO", "Cid Outras"},
};

// The back sheet has no group boxes: the numbered headings are part of the caption of each
// section's first row, so those rows must stay first in their section.
constexpr ApacCampo apacVerso[] = {
    {"LOCALTUMOR", "1 - RADIOTERAPIA: Localização do tumor primário"},
    {"CIDTUMOR", "Cid Tomografia"},
    {"LIFONODOS", "Linfonodos regionais invadidos (S-Sim, N-Não, V-Não avaliáveis)"},
    {"LOCALMETASTASE", "Localização de metástases"},
    {"ESTADIOUICC", "Estádio UICC"},
    {"ESTADIO", "Estádio (outro sistema)"},
    {"GRAUHISTOPATOLOGICO", "Grau histopatológico"},
    {"DIAGNOSTICOCITO", "Diagnóstico cito/histopatológico"},
    {"DATADIAG", "Data do diagnóstico"},
    {"TRATAMENTOANTERIOR", "2 - ONCOLOGIA: Tratamentos anteriores (S/N)"},
    {"TRATAMENTO1", "Tratamento anterior 1"},
    {"DATATRATAMENTO1", "Início do tratamento 1"},
    {"TRATAMENTO2", "Tratamento anterior 2"},
    {"DATATRATAMENTO2", "Início do tratamento 2"},
    {"TRATAMENTO3", "Tratamento anterior 3"},
    {"DATATRATAMENTO3", "Início do tratamento 3"},
    {"CONTINUIDADETRATAMENTO", "Continuidade do tratamento (S/N)"},
    {"DATAINICIOTRATAMENTO", "Início do tratamento solicitado"},
    {"ESQUEMA", "Esquema terapêutico"},
    {"MESESPLANEJADOS", "Meses planejados"},
    {"MESESAUTORIZADOS", "Meses autorizados"},
    {"PIO_INICIAL_OD", "3 - OFTALMOLOGIA: PIO inicial OD"},
    {"PIO_INICIAL_OE", "PIO inicial OE"},
    {"PIO_OD", "PIO atual OD"},
    {"PIO_OE", "PIO atual OE"},
    {"ESC_INICIAL_OD", "Escavação inicial OD"},
    {"ESC_INICIAL_OE", "Escavação inicial OE"},
    {"ESC_OD", "Escavação atual OD"},
    {"ESC_OE", "Escavação atual OE"},
    {"COLIRIO", "Colírio em uso"},
};

// The user code for the stamp columns. With no user in session the result is a null value, so the
// column stays empty instead of receiving 0.
QVariant apacUsuario() { return Sessao().UsuarioEmUso.isEmpty() ? QVariant() : QVariant(Sessao().UsuarioEmUso.toInt()); }

// The columns of the back sheet chosen in a radio group: stored value and caption.
struct ApacOpcao {
    // What goes into the column; the trimmed stored value is compared in this form, so changing it
    // orphans rows already saved.
    const char* valor;
    const char* texto;
};
// The number of options is passed by hand where apacRadio is called (2 here, 3 for the next
// table), so a new option also needs a new count there.
const ApacOpcao apacSimNao[] = {{"S", "Sim"}, {"N", "Não"}};
const ApacOpcao apacLinfonodos[] = {{"S", "Sim"}, {"N", "Não"}, {"V", "Não avaliáveis"}};

// A radio group bound to one column: it shows the stored value and, while
// the record is being edited, a click stores the option's value.
QGroupBox* apacRadio(QWidget* pai, db::DataSource* fonte, const QString& campo, const ApacOpcao* opcoes, int quantas)
{
    // The box is the context object of the connections below, so they end when it is destroyed.
    auto* caixa = new QGroupBox(pai);
    caixa->setObjectName(QStringLiteral("rg_") + campo);
    auto* lay = new QHBoxLayout(caixa);
    std::vector<std::pair<QRadioButton*, QString>> botoes;
    for (int i = 0; i < quantas; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(opcoes[i].texto), caixa);
        // Gives each option a name of its own, such as rg_LIFONODOS_V for the third option of
        // LIFONODOS.
        b->setObjectName(caixa->objectName() + QLatin1Char('_') + QLatin1String(opcoes[i].valor));
        b->setProperty("valor", QLatin1String(opcoes[i].valor));
        lay->addWidget(b);
        botoes.emplace_back(b, QLatin1String(opcoes[i].valor));
    }
    lay->addStretch(1);
    // Asks the data source at the moment of the call, since the state changes during the window's
    // life. A source without a dataset counts as not editing.
    const auto editando = [fonte] {
        db::Query* q = fonte->dataSet();
        return q && (q->state() == db::State::Edit || q->state() == db::State::Insert);
    };
    QList<QAbstractButton*> lista;
    for (const auto& [b, valor] : botoes) lista << b;
    // Redraws the group from the record. A closed or empty dataset, a missing column and a null
    // value all give an empty choice; the trim lets a value padded with blanks, such as "S  ",
    // still match "S". Everything is captured by copy because the lambda outlives this function
    // inside the connections.
    const auto mostra = [fonte, campo, lista, caixa, editando] {
        db::Query* q = fonte->dataSet();
        db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(campo) : nullptr;
        ui::showChoiceOf(lista, f && !f->isNull() ? f->asString().trimmed() : QString());
        caixa->setEnabled(editando());
    };
    // The init capture valor = valor is needed because C++17 doesn't let a lambda capture a
    // structured binding by its plain name.
    for (const auto& [b, valor] : botoes)
        QObject::connect(b, &QRadioButton::clicked, caixa, [fonte, campo, valor = valor, editando, mostra] {
            ui::runGuarded([&] {
                if (editando()) fonte->dataSet()->fieldByName(campo)->setValue(valor);
                // Qt has already checked the clicked button by now, so the group is redrawn from
                // the field: after a click outside editing it shows the stored value again.
                mostra();
            });
        });
    // Three events can make the group stale: a move to another record, a change of state, which
    // also enables or disables it, and a new value in a field.
    QObject::connect(fonte, &db::DataSource::recordChanged, caixa, mostra);
    QObject::connect(fonte, &db::DataSource::stateChanged, caixa, mostra);
    QObject::connect(fonte, &db::DataSource::fieldChanged, caixa, mostra);
    mostra();
    return caixa;
}

// Makes a text control bound to one column and named after it, so CIDTUMOR gives w_CIDTUMOR.
ui::DBEdit* apacEdit(QWidget* pai, db::DataSource* fonte, const QString& campo)
{
    auto* e = new ui::DBEdit(pai);
    e->setObjectName(QStringLiteral("w_") + campo);
    e->setDataSource(fonte);
    e->setDataField(campo);
    return e;
}

}  // namespace

TCad_APAC::TCad_APAC(QWidget* dono) : QWidget(dono, Qt::Window)
{
    setObjectName(QStringLiteral("Cad_APAC"));
    setWindowTitle(QStringLiteral("Registro de APAC"));
    // The window destroys itself when closed, so it has to be created with new and no pointer to
    // it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    TSGBD* s = SGBD();
    APAC = new db::DataSet(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    APAC->setObjectName(QStringLiteral("APAC"));
    // MEDICO comes from the join only to show the professional's name and isn't in apacColunas, so
    // it is never written. The LEFT JOIN keeps an APAC without a professional in the result. The
    // position of each line matters, because abre replaces the WHERE by its index.
    APAC->setSql(QStringList{QStringLiteral("SELECT A.*, M.A_NOME AS MEDICO"), QStringLiteral("FROM APAC A"),
                             QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS = A.CODIGOCPS)"),
                             QStringLiteral("LEFT JOIN MEDICOS M ON (M.A_MEDICOS = A.PROFISSIONAL)"), QStringLiteral("WHERE A.CODIGOCPS = :CODIGOCPS"),
                             QStringLiteral("ORDER BY A.INDICE")});
    QStringList colunas;
    for (const char* c : apacColunas) colunas << QLatin1String(c);
    QStringList valores, atribuicoes;
    // Builds both statements from one list so they can't drift apart: DATA gives ":DATA" for the
    // INSERT and "DATA = :DATA" for the UPDATE.
    for (const QString& c : colunas) {
        valores << QLatin1Char(':') + c;
        atribuicoes << c + QStringLiteral(" = :") + c;
    }
    // The creation stamp (USER1, DATA1, IP, VERSAO) is written here alone. Both lists go into a
    // single arg() call, which fills %1 and %2 in one pass.
    APAC->setInsertSql(QStringLiteral("INSERT INTO APAC (INDICE, %1, USER1, DATA1, IP, VERSAO) VALUES (:INDICE, %2, :USER1, :DATA1, :IP, :VERSAO)")
                           .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // Writes the change stamp and leaves the creation stamp out, so the record of who included the
    // APAC survives later changes.
    APAC->setModifySql(QStringLiteral("UPDATE APAC SET %1, USER2 = :USER2, DATA2 = :DATA2, IP1 = :IP1, VERSAO1 = :VERSAO1 WHERE INDICE = :OLD_INDICE")
                           .arg(atribuicoes.join(QStringLiteral(", "))));
    APAC->setDeleteSql(QStringLiteral("DELETE FROM APAC WHERE INDICE = :OLD_INDICE"));
    APAC->keyFields = QStringLiteral("INDICE");
    // INDICE is taken from the generator GEN_APAC at the post, not when the new row is opened.
    APAC->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_APAC"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    APAC->onNewRecord = [this](db::DataSet& a) { novaApac(a); };
    // The change stamp goes on once the row is in editing.
    APAC->afterEdit = [](db::DataSet& a) {
        // These four columns appear in the UPDATE only; a new row gets its own stamp in novaApac.
        a.fieldByName(QStringLiteral("USER2"))->setValue(apacUsuario());
        a.fieldByName(QStringLiteral("DATA2"))->setValue(QDateTime::currentDateTime());
        a.fieldByName(QStringLiteral("IP1"))->setValue(Arquivos::IPEstacao);
        a.fieldByName(QStringLiteral("VERSAO1"))->setValue(Arquivos::VersaoSistema);
    };
    // Lista reads through the same transaction as APAC. The retaining commit makes the row
    // permanent and keeps the transaction context, and the list is then run again to include the
    // change.
    APAC->afterPost = [this](db::DataSet&) {
        SGBD()->TransFatura->commitRetaining();
        reabreLista();
    };
    APAC->afterDelete = [this](db::DataSet&) {
        SGBD()->TransFatura->commitRetaining();
        reabreLista();
    };
    auto* fonte = new db::DataSource(APAC, this);
    // Typing in a control doesn't start an edit by itself; the row goes into editing through the
    // record buttons.
    fonte->autoEdit = false;

    // Every APAC of the patient, newest first.
    Lista = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    // Filters by patient and not by attendance, so it reaches CODIGOPAC through CPS1 and can list
    // APACs that the APAC dataset, opened for one attendance, doesn't hold.
    Lista->setSql(QStringList{QStringLiteral("SELECT A.INDICE, A.CODIGOCPS, C.CODIGOPAC, A.DATA, C.A_DATAFAT, C.A_HORA, C.DATASAIDA, A.VALIDADE"),
                              QStringLiteral("FROM APAC A INNER JOIN CPS1 C ON (C.CODIGOCPS = A.CODIGOCPS)"),
                              QStringLiteral("WHERE C.CODIGOPAC = :CODIGOPAC"), QStringLiteral("ORDER BY A.INDICE DESC")});

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Front sheet, scrolling like the back one on a small screen.
    auto* rolagemFrente = new QScrollArea(PageControl1);
    rolagemFrente->setWidgetResizable(true);
    auto* frente = new QWidget(rolagemFrente);
    auto* layFrente = new QVBoxLayout(frente);
    auto* cabecalho = new QHBoxLayout;
    auto* numero = apacEdit(frente, fonte, QStringLiteral("INDICE"));
    // The number comes from the generator, so it is shown but can't be typed.
    numero->setReadOnly(true);
    auto* paciente = new QLabel(frente);
    paciente->setObjectName(QStringLiteral("w_Paciente"));
    db::Query* pac = DadosPacientes()->Paciente;
    // Read once, while the window is built: the label isn't bound and doesn't follow a later
    // change of patient.
    if (pac && pac->active() && !pac->isEmpty()) paciente->setText(pac->fieldByName(QStringLiteral("A_NOME"))->asString());
    cabecalho->addWidget(new QLabel(QStringLiteral("APAC"), frente));
    cabecalho->addWidget(numero);
    cabecalho->addWidget(new QLabel(QStringLiteral("Paciente"), frente));
    cabecalho->addWidget(paciente, 1);
    layFrente->addLayout(cabecalho);
    auto* dados = new QFormLayout;
    for (const ApacCampo& c : apacFrente) dados->addRow(QString::fromUtf8(c.rotulo), apacEdit(frente, fonte, QLatin1String(c.campo)));
    auto* medico = apacEdit(frente, fonte, QStringLiteral("MEDICO"));
    medico->setReadOnly(true);
    // Row 3 counts from zero: DATA, VALIDADE and PROFISSIONAL take 0 to 2, and the name pushes CID
    // down to 4.
    dados->insertRow(3, QStringLiteral("Nome do profissional"), medico);
    layFrente->addLayout(dados);
    auto* procedimentos = new QGroupBox(QStringLiteral("Procedimentos"), frente);
    auto* gradeProc = new QGridLayout(procedimentos);
    // The loop number is both the grid row and the suffix of the columns, so i = 2 binds PROCED2
    // and QTDE2 on row 2. Number 1 is the main procedure, which abre makes required together with
    // its quantity.
    for (int i = 1; i <= 6; ++i) {
        gradeProc->addWidget(new QLabel(i == 1 ? QStringLiteral("Procedimento Principal") : QStringLiteral("Proc. Secudário"), procedimentos), i, 0);
        gradeProc->addWidget(apacEdit(procedimentos, fonte, QStringLiteral("PROCED%1").arg(i)), i, 1);
        gradeProc->addWidget(new QLabel(QStringLiteral("Qtde"), procedimentos), i, 2);
        gradeProc->addWidget(apacEdit(procedimentos, fonte, QStringLiteral("QTDE%1").arg(i)), i, 3);
    }
    layFrente->addWidget(procedimentos);
    for (auto [campo, rotulo] : {std::pair{"OBSERVACAO", "Observações"}, std::pair{"EXAMES", "Exames Realizado(s) - Resultado(s)"}}) {
        auto* caixa = new QGroupBox(QString::fromUtf8(rotulo), frente);
        auto* l = new QVBoxLayout(caixa);
        auto* memo = new ui::DBRichEdit(caixa);
        memo->setObjectName(QStringLiteral("w_") + QLatin1String(campo));
        memo->setPlainField(true);
        memo->setDataSource(fonte);
        memo->setDataField(QLatin1String(campo));
        l->addWidget(memo);
        layFrente->addWidget(caixa, 1);
    }
    rolagemFrente->setWidget(frente);
    PageControl1->addTab(rolagemFrente, QStringLiteral("Frente"));

    // Back sheet.
    auto* rolagem = new QScrollArea(PageControl1);
    rolagem->setWidgetResizable(true);
    auto* verso = new QWidget(rolagem);
    auto* layVerso = new QFormLayout(verso);
    for (const ApacCampo& c : apacVerso) {
        const QString campo = QLatin1String(c.campo);
        // Columns with a fixed set of answers get radio buttons and the rest a text control. The
        // cast gives the inner conditional a common type, since QGroupBox* and ui::DBEdit* don't
        // convert to each other.
        QWidget* controle = campo == QLatin1String("LIFONODOS") ? apacRadio(verso, fonte, campo, apacLinfonodos, 3)
                            : campo == QLatin1String("TRATAMENTOANTERIOR") || campo == QLatin1String("CONTINUIDADETRATAMENTO")
                                ? apacRadio(verso, fonte, campo, apacSimNao, 2)
                                : static_cast<QWidget*>(apacEdit(verso, fonte, campo));
        layVerso->addRow(QString::fromUtf8(c.rotulo), controle);
    }
    rolagem->setWidget(verso);
    PageControl1->addTab(rolagem, QStringLiteral("Verso"));

    // The patient's list: a double click shows that APAC.
    auto* lista = new QWidget(PageControl1);
    auto* layLista = new QVBoxLayout(lista);
    DBGrid1 = new ui::DBGrid(lista);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(new db::DataSource(Lista, this));
    DBGrid1->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Indice"), 70},
                         {QStringLiteral("DATA"), QStringLiteral("Data"), 90},
                         {QStringLiteral("VALIDADE"), QStringLiteral("Validade"), 90},
                         {QStringLiteral("DATASAIDA"), QStringLiteral("Saida"), 110}});
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        ui::runGuarded([this] {
            if (!Lista->active() || Lista->isEmpty()) return;
            // The front sheet comes up only when locate finds the number among the rows APAC has
            // open; otherwise the list stays in view.
            if (APAC->locate(QStringLiteral("INDICE"), {Lista->fieldByName(QStringLiteral("INDICE"))->value()}))
                PageControl1->setCurrentIndex(0);
        });
    });
    layLista->addWidget(DBGrid1);
    PageControl1->addTab(lista, QStringLiteral("Lista"));

    // The record buttons and the moves between the attendance's APACs.
    auto* botoes = new QHBoxLayout;
    // Buttons join the row in the order of the calls, so the order of the lines below is the order
    // on screen.
    const auto botao = [this, botoes](const QString& nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        botoes->addWidget(b);
        return b;
    };
    auto* primeiro = botao(QStringLiteral("Button1"), QStringLiteral("|<"));
    auto* anterior = botao(QStringLiteral("Button2"), QStringLiteral("<"));
    auto* proximo = botao(QStringLiteral("Button3"), QStringLiteral(">"));
    auto* ultimo = botao(QStringLiteral("Button4"), QStringLiteral(">|"));
    botoes->addStretch(1);
    auto* incluir = botao(QStringLiteral("Incluir"), QStringLiteral("Incluir"));
    auto* alterar = botao(QStringLiteral("Alterar"), QStringLiteral("Alterar"));
    auto* excluir = botao(QStringLiteral("Excluir"), QStringLiteral("Excluir"));
    auto* confirmar = botao(QStringLiteral("Confirmar"), QStringLiteral("Confirmar"));
    auto* cancelar = botao(QStringLiteral("NaoConfirmar"), QStringLiteral("Cancelar"));
    auto* situacao = new QLabel(this);
    situacao->setObjectName(QStringLiteral("LabelEstado"));
    botoes->addWidget(situacao);
    estado = new ui::RecordWindow(this, fonte);
    // Cancelar isn't handed to the record window: NaoConfirmarClick has to ask first and then
    // calls estado->cancel() itself.
    estado->setButtons(incluir, alterar, excluir, confirmar, nullptr);
    // Cancelling discards what was typed: asked first.
    connect(cancelar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { NaoConfirmarClick(); }); });
    // Being wired by hand, the button needs its own enabling rule, which must match the states
    // NaoConfirmarClick accepts. It runs once directly below, for the state before the first
    // signal.
    const auto cancelavel = [this, cancelar] {
        cancelar->setEnabled(APAC->active() && (APAC->state() == db::State::Edit || APAC->state() == db::State::Insert));
    };
    connect(fonte, &db::DataSource::stateChanged, cancelar, cancelavel);
    cancelavel();
    estado->setStatusLabel(situacao);
    // One handler serves the four arrows, with the step passed as a member function pointer. The
    // Browse test is repeated at the click, so a row being written is never left this way even if
    // the button is enabled.
    const auto move = [this](QPushButton* b, void (db::Query::*passo)()) {
        connect(b, &QPushButton::clicked, this, [this, passo] {
            ui::runGuarded([this, passo] {
                if (APAC->active() && APAC->state() == db::State::Browse) (APAC->*passo)();
            });
        });
    };
    move(primeiro, &db::Query::first);
    move(anterior, &db::Query::prior);
    move(proximo, &db::Query::next);
    move(ultimo, &db::Query::last);

    // The sheets' buttons in a row of their own: beside the record buttons
    // they would widen the window past the screen.
    auto* folhas = new QHBoxLayout;
    ligaConsultas(botoes, folhas);
    folhas->addStretch(1);
    // Moving to another APAC, by the arrows or by its number, is for one at
    // rest: an APAC being written is saved or cancelled first.
    const QList<QWidget*> movimento{primeiro, anterior, proximo, ultimo, findChild<QPushButton*>(QStringLiteral("BotaoCodigo"))};
    const auto moveis = [this, movimento] {
        for (QWidget* w : movimento) w->setEnabled(APAC->active() && APAC->state() == db::State::Browse);
    };
    connect(fonte, &db::DataSource::stateChanged, this, moveis);
    moveis();

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1, 1);
    lay->addLayout(botoes);
    lay->addLayout(folhas);
    resize(860, 680);
}

void TCad_APAC::NaoConfirmarClick()
{
    // With nothing being edited the user isn't asked at all; any answer but Yes keeps the edit
    // open.
    if (APAC->state() != db::State::Edit && APAC->state() != db::State::Insert) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja Cancelar o Registro"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
    estado->cancel();
}

// Fills a new row from the current attendance. The plain defaults come first and the values that
// can be refused come last, so a refusal can't cost the row its attendance key or its creation
// stamp.
void TCad_APAC::novaApac(db::DataSet& a)
{
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    // Gives a null value when there is no current attendance or the column doesn't exist, so a
    // missing source leaves the default empty instead of raising an error.
    const auto de = [cps1](const char* nome) {
        db::Field* f = cps1->active() && !cps1->isEmpty() ? cps1->findField(QLatin1String(nome)) : nullptr;
        return f ? f->value() : QVariant();
    };
    a.fieldByName(QStringLiteral("DATA"))->setValue(QDateTime::currentDateTime());
    a.fieldByName(QStringLiteral("CODIGOCPS"))->setValue(de("CODIGOCPS"));
    a.fieldByName(QStringLiteral("QTDE1"))->setValue(1);
    a.fieldByName(QStringLiteral("USER1"))->setValue(apacUsuario());
    a.fieldByName(QStringLiteral("DATA1"))->setValue(QDateTime::currentDateTime());
    a.fieldByName(QStringLiteral("IP"))->setValue(Arquivos::IPEstacao);
    a.fieldByName(QStringLiteral("VERSAO"))->setValue(Arquivos::VersaoSistema);
    a.fieldByName(QStringLiteral("CID"))->setValue(de("A_CID"));
    // The main procedure and the user's professional go through their
    // checks: a refusal (already shown) leaves the new APAC open for input.
    try {
        // The code is the group followed by the procedure, each trimmed on its own so no blank
        // stays in the middle: "04 " and "12" give "0412". When both are empty, PROCED1 is left
        // untouched.
        const QString principal = de("GRUPOSUS").toString().trimmed() + de("PRINCIPAL").toString().trimmed();
        if (!principal.isEmpty()) a.fieldByName(QStringLiteral("PROCED1"))->setValue(principal);
        // The professional is the one linked to the user's row in Vendedor; a closed or empty
        // dataset is treated like a user without a link.
        db::Query* v = DadosUsuarios()->Vendedor;
        db::Field* medico = v && v->active() && !v->isEmpty() ? v->findField(QStringLiteral("MEDICO")) : nullptr;
        // A user linked to no professional leaves it to be chosen.
        if (medico && !medico->isNull()) a.fieldByName(QStringLiteral("PROFISSIONAL"))->setValue(medico->asInteger());
    } catch (const db::Abort&) {
    }
}

// Closes and reopens the list, because a new parameter value takes effect only when the query runs
// again. The patient is that of the current attendance in CPS1, or 0 when there is none.
void TCad_APAC::reabreLista()
{
    Lista->close();
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    Lista->setParam(QStringLiteral("CODIGOPAC"),
                    cps1->active() && !cps1->isEmpty() ? cps1->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger() : 0);
    Lista->open();
}

// Loads the APACs of the attendance cps. The list is still taken from the current row of CPS1, so
// the caller should pass that row's key, as apac::Liga does.
void TCad_APAC::abre(int cps)
{
    APAC->close();
    // Index 4 is the WHERE line of the constructor's SQL, counting from zero: SELECT, FROM, INNER
    // JOIN, LEFT JOIN, WHERE. Setting it again replaces whatever filter stood there; a line added
    // above it would shift the index.
    APAC->setSqlLine(4, QStringLiteral("WHERE A.CODIGOCPS = :CODIGOCPS"));
    APAC->setParam(QStringLiteral("CODIGOCPS"), cps);
    APAC->open();
    // The required columns, named by their labels when missing at a save.
    // The requesting professional too: an APAC without him prints no front sheet.
    for (auto [campo, rotulo] : {std::pair{"DATA", "Data Inicio"}, std::pair{"VALIDADE", "Validade"}, std::pair{"PROFISSIONAL", "Profissional"},
                                 std::pair{"PROCED1", "Procedimento Principal"}, std::pair{"QTDE1", "Qtde"},
                                 std::pair{"CID", "Cid10 Principal"}})
        if (db::Field* f = APAC->findField(QLatin1String(campo))) {
            // Set after open(), when the dataset's fields can be found; a column that isn't found
            // is skipped.
            f->required = true;
            f->displayLabel = QString::fromUtf8(rotulo);
        }
    // The rows are ordered by INDICE, so the window starts on the attendance's highest number.
    APAC->last();
    reabreLista();
    estado->update();
}

namespace apac {

// Connects the FichaApac button of the attendance window; a window without that button is left as
// it is.
void Liga(TCad_CPS* janela)
{
    auto* botao = janela->findChild<QPushButton*>(QStringLiteral("FichaApac"));
    if (!botao) return;
    QObject::connect(botao, &QPushButton::clicked, janela, [janela] {
        ui::runGuarded([janela] {
            db::DataSet* cps1 = DadosAtendimento()->CPS1;
            // The attendance is read at the click and not when the button is connected, so the
            // window opens for the one current at that moment, or not at all without one.
            if (!cps1->active() || cps1->isEmpty()) return;
            // A new window for each click, owned by the attendance window and freed on closing. It
            // is loaded before it is shown.
            auto* w = new TCad_APAC(janela);
            w->abre(cps1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger());
            w->show();
        });
    });
}

}  // namespace apac
