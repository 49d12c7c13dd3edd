// Insurer, plan and card fields of the attendance header: the lookups of the
// insurer and of its plans, the days of the attendance, the card number (read
// by the workstation's card reader when it has one, typed otherwise), the
// fields the insurer makes mandatory, the card terminal recorded by the save,
// the regime text and the insurer's eligibility page.
#include <algorithm>

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QColor>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLayoutItem>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <cmath>
#include <exception>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSInterno.h"
#include "data/CamposRegra.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaConvenio.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/CardReader.h"
#include "platform/os/Log.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPS.h"
#include "ui_Cad_CPSGuiaANS.h"
#include "ui_Cad_CPSSolicitante.h"

namespace {

// Runs a function on the events of one type a control gets.
class CadCpsCamposEvento : public QObject {
public:
    // The watched control is made the parent, so the filter lives exactly as long as the control
    // and nobody has to delete it.
    CadCpsCamposEvento(QWidget* alvo, QEvent::Type tipo, std::function<bool(QEvent*)> fn)
        : QObject(alvo), m_tipo(tipo), m_fn(std::move(fn))
    {
        alvo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != m_tipo) return QObject::eventFilter(o, e);
        // Looks for the closing mark on the control and on each of its ancestors, so marking the
        // form is enough to silence all its handlers. The event itself still reaches the control.
        for (QObject* p = o; p; p = p->parent())
            if (p->property("cadCpsFechando").toBool()) return false;
        bool tomou = false;
        // The function runs guarded because an exception must not travel through Qt's event
        // delivery. If it fails before answering, tomou is still false and the control gets the
        // event as usual.
        ui::runGuarded([&] { tomou = m_fn(e); });
        return tomou;
    }

private:
    QEvent::Type m_tipo;
    // Returning true swallows the event; false lets the control handle it after the function has
    // run.
    std::function<bool(QEvent*)> m_fn;
};

// The regime text of a regime code; empty for an unknown one.
QString cadCpsCamposRegime(const QString& codigo)
{
    // Each entry's first string is a set of one-character codes sharing a text, not a code of its
    // own: with "A1", both A and 1 give "1-(A) Domiciliar".
    static const struct {
        const char* codigos;
        const char* texto;
    } regimes[] = {
        {"0", "0-Outros"},
        {"A1", "1-(A) Domiciliar"},
        {"B2", "2-(B) Remoção"},
        {"C", "C-Tratamento Seriado"},
        {"D4", "4-(D) SADT"},
        {"E", "E-Ambulatórial Clinico"},
        {"F", "F-Ambulatório Cirurgico"},
        {"G", "G-Ambulatórial Obstetrico"},
        {"H", "H-Internação-Clinica"},
        {"I", "I-Internação-Cirurgica"},
        {"J", "J-Internação-Obstetrica"},
        {"S", "S-Internação-SADT"},
        {"K", "K-Hospital dia Cirurgico"},
        {"L", "L-Hospital Dia Clinico"},
        {"M", "M-Hospital Dia Obstétrico"},
        {"T", "T-Suporte Medicamentoso"},
        {"O", "O-Ambulatorial Oconlogia"},
        {"N", "N-Pronto Socorro"},
        {"P5", "P-Consulta"},
        {"Q", "Q-Programa de Endocrinopatia"},
    };
    // The search below is by substring, so the length has to be checked first. An empty code would
    // match the first entry and return "0-Outros", and the two characters "A1" would pass for a
    // code.
    if (codigo.size() != 1) return {};
    for (const auto& r : regimes)
        if (QString::fromLatin1(r.codigos).contains(codigo)) return QString::fromUtf8(r.texto);
    return {};
}

}  // namespace

namespace cadcps {

void aoEvento(QWidget* controle, QEvent::Type tipo, std::function<bool(QEvent*)> fn)
{
    // The pointer isn't kept, since the control owns the filter from here on.
    new CadCpsCamposEvento(controle, tipo, std::move(fn));
}

}  // namespace cadcps

// Meant to run once per form, as a second call would add every widget, filter and connection
// again. The embedded forms are built first because the lookups by name further down search for
// controls that exist only after that.
void TCad_CPS::ligaCampos()
{
    // The requester's fields and the guide's place, billing date and TISS
    // type: drawn in forms of their own, placed in the header's groups.
    {
        auto* solicitante = new QWidget(m_ui->GroupBox1);
        Ui::FrSolicitante fs;
        fs.setupUi(solicitante);
        // On a line of its own under the specialty: beside it, the header's
        // row was wider than the screen and squeezed the council number.
        // The group's title heads the first line, so that the two lines
        // take the height of a title and one line, as the groups beside.
        auto* caixa = static_cast<QBoxLayout*>(m_ui->GroupBox1->layout());
        auto* linha = new QWidget(m_ui->GroupBox1);
        linha->setObjectName(QStringLiteral("LinhaSolicitante"));
        auto* itens = new QHBoxLayout(linha);
        itens->setContentsMargins(0, 0, 0, 0);
        itens->setSpacing(caixa->spacing());
        // The group's title is copied into the label before it is cleared below; in the other
        // order the label would be empty.
        auto* titulo = new QLabel(m_ui->GroupBox1->title().trimmed(), linha);
        titulo->setObjectName(QStringLiteral("TituloSolicitante"));
        itens->addWidget(titulo);
        m_ui->GroupBox1->setTitle(QString());
        // Taking the first item until none is left keeps the original order. Each widget is given
        // the new line as parent, since a layout has to manage children of the widget it belongs
        // to, and the items pass to the new layout.
        while (caixa->count() > 0) {
            QLayoutItem* item = caixa->takeAt(0);
            if (item->widget()) item->widget()->setParent(linha);
            itens->addItem(item);
        }
        // The emptied layout is used again with its direction turned, so the group now stacks two
        // rows: the old controls on top and the requester's below.
        caixa->setDirection(QBoxLayout::TopToBottom);
        caixa->setSpacing(0);
        caixa->setContentsMargins(3, 0, 3, 0);
        caixa->addWidget(linha);
        caixa->addWidget(solicitante);
        auto* ans = new QWidget(m_ui->Panel25);
        Ui::FrGuiaANS fa;
        fa.setupUi(ans);
        auto* grade = static_cast<QGridLayout*>(m_ui->Panel25->layout());
        // Rows count from 0, so rowCount() is the first one past the end: a grid with rows 0 to 2
        // gets the new block in row 3, across all its columns.
        grade->addWidget(ans, grade->rowCount(), 0, 1, grade->columnCount());
    }
    const struct {
        const char* controle;
        const char* campo;
    } edits[] = {{"w_SolCNPJ", "SOLCNPJ"},   {"w_RCM", "SOLCREMEB"},   {"w_UfCremebSol", "UFCREMEBSOL"}, {"w_DataSol", "SOLDATA"},
                 {"w_LocalGuia", "LOCALGUIA"}, {"w_DataFatura", "A_DATA"}, {"DBEdit18", "TIPOATENDIMENTOTISS"}};
    // Controls and fields are tied here by name alone. Renaming either in a form or in the table
    // compiles without complaint and shows only when the window opens.
    for (const auto& e : edits) {
        auto* edit = findChild<ui::DBEdit*>(QLatin1String(e.controle));
        edit->setDataSource(DataSource);
        edit->setDataField(QLatin1String(e.campo));
        ui::paintEditField(edit);
    }
    auto* conselho = findChild<QComboBox*>(QStringLiteral("w_SolTipo"));
    // The number in front is what tells entries apart, since names repeat: CFF stands under 07,
    // 10, 12 and 21. The order of the list isn't numeric either, so a position says nothing about
    // a code.
    cadcps::poeItens(conselho, {QStringLiteral("01-CRM"), QStringLiteral("02-CRO"), QStringLiteral("03-CREFITO"), QStringLiteral("09-CRP"),
                                QStringLiteral("05-CRF"), QStringLiteral("06-CRFA"), QStringLiteral("07-CFF"), QStringLiteral("04-CREFONO"),
                                QStringLiteral("10-CFF"), QStringLiteral("11-CRB"), QStringLiteral("12-CFF"), QStringLiteral("13-CRM"),
                                QStringLiteral("16-CRM"), QStringLiteral("17-CRO"), QStringLiteral("21-CFF"), QStringLiteral("25-CRM"),
                                QStringLiteral("35-CRP"), QStringLiteral("36-CRN"), QStringLiteral("37-CRBM"), QStringLiteral("38-COREN"),
                                QStringLiteral("99-OUT")});
    cadcps::ligaComboCodigo(this, conselho, QStringLiteral("SOLTIPO"));
    // The TISS attendance types beside their code, listed each time they are read.
    auto* tipoTiss = findChild<QComboBox*>(QStringLiteral("DBLookupComboBox3"));
    cadcps::ligaComboCodigo(this, tipoTiss, QStringLiteral("TIPOATENDIMENTOTISS"));
    db::chain(TipoAtendimentoTISS->afterOpen, [tipoTiss](db::Query& q) {
        cadcps::preencheLista(tipoTiss, &q, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    });
    // The plans of the attendance's insurer: the rows the shared plans list
    // reads as the shared insurer is stood on the attendance's here (as the
    // display rules stand it: no second statement reads the same rows). Read
    // here when the shared insurer stood there already (its list may be
    // older than another station's change) or its list holds another's.
    cadcps::ligaComboCodigo(this, m_ui->w_Plano, QStringLiteral("PLANO"));
    const auto planos = [this] {
        const QString conv = cps1()->active() ? cps("CONVENIO") : QString();
        // The record signal comes with each move between attendances, and this return keeps moves
        // within one insurer from reading the plans again.
        if (conv == m_convenioDosPlanos) return;
        // Remembered before the reading starts, so a signal raised while the insurer is being
        // positioned finds the same code and returns at once.
        m_convenioDosPlanos = conv;
        // Has to be asked before the insurer is positioned; afterwards it could no longer tell
        // whether the shared plans were read just now or earlier.
        const bool lidoAgora = !conv.isEmpty() && !convenioDoAtendimento();
        if (lidoAgora) posicionaConvenio();
        db::Query* doConvenio = DadosConvenios()->ConvPlano;
        // The shared list is used only if it was opened for this very insurer, which its opening
        // parameter proves. Otherwise the plans are read by the query below, where a missing
        // insurer converts to 0.
        if (lidoAgora && doConvenio && doConvenio->active() && doConvenio->openedParam(QStringLiteral("CONVENIO")).toString() == conv) {
            cadcps::preencheLista(m_ui->w_Plano, doConvenio, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
        } else {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONVPLANO WHERE CONVENIO = :CONVENIO ORDER BY CODIGO"));
            q.setParam(QStringLiteral("CONVENIO"), conv.toInt());
            q.open();
            cadcps::preencheLista(m_ui->w_Plano, &q, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
        }
        const QString v = cps("PLANO");
        // Signals are blocked so that putting the stored plan back isn't taken for a choice by the
        // user. A plan that isn't in the list gives index -1, and the box shows no item.
        const QSignalBlocker b(m_ui->w_Plano);
        m_ui->w_Plano->setCurrentIndex(v.isEmpty() ? -1 : m_ui->w_Plano->findData(v));
    };
    connect(DataSource, &db::DataSource::recordChanged, this, [planos] { ui::runGuarded(planos); });
    connect(DataSource, &db::DataSource::fieldChanged, this, [planos](db::Field* f) {
        // A signal without a field is treated as if the insurer might have changed; with a field,
        // only CONVENIO leads to a new list.
        if (!f || f->fieldName() == QLatin1String("CONVENIO")) ui::runGuarded(planos);
    });
    // The card terminals of the attendance's insurer, listed again each time
    // they are read (while their panel shows: sincronizaMaquinetas).
    cadcps::ligaComboCodigo(this, m_ui->w_Maquineta, QStringLiteral("MAQUINETA"), true);
    if (db::DataSource* maquinetas = DadosConta()->xMaquineta) {
        const auto lista = [this, maquinetas] {
            cadcps::preencheLista(m_ui->w_Maquineta, maquinetas->dataSet(), QStringLiteral("MAQUINA"), QString());
        };
        connect(maquinetas, &db::DataSource::layoutChanged, m_ui->w_Maquineta, [lista] { ui::runGuarded(lista); });
        // Filled once straight away as well, because the terminals may already be open and would
        // then send no signal to this new connection.
        lista();
    }

    // The insurer: F1 looks it up, every change counts the days, leaving its name adapts the header.
    cadcps::aoEvento(m_ui->w_Convenio, QEvent::KeyPress, [this](QEvent* e) {
        // Only F1 is taken; the other keys have to reach the edit, or nothing could be typed in
        // it.
        if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1) return false;
        w_ConvenioKeyDown();
        return true;
    });
    connect(m_ui->w_Convenio, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { w_ConvenioChange(); }); });
    // The text signal isn't enough: moving between two attendances of the same insurer leaves the
    // text as it was, yet their days differ.
    connect(DataSource, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { w_ConvenioChange(); }); });
    cadcps::aoSair(m_ui->w_Convenio2, [this] { w_ConvenioExit(); });
    for (QWidget* plano : {static_cast<QWidget*>(m_ui->w_Plano), static_cast<QWidget*>(m_ui->w_ProdutoPSF)})
        cadcps::aoEvento(plano, QEvent::KeyPress, [this](QEvent* e) {
            if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1) return false;
            w_PlanoKeyDown();
            return true;
        });
    // The card number.
    cadcps::aoSair(m_ui->w_Matricula, [this] { w_MatriculaExit(); });
    // The click isn't swallowed, so it still places the cursor in the field.
    cadcps::aoEvento(m_ui->w_Matricula, QEvent::MouseButtonPress, [this](QEvent*) {
        w_MatriculaMouseDown();
        return false;
    });
    connect(m_ui->BotaoLerCartao, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { LeCartao(); }); });
    // Only a workstation with a card reader offers to read the card.
    m_ui->BotaoLerCartao->setVisible(os::cardReader() != nullptr);
    connect(m_ui->SpeedButton59, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton59Click(); }); });
    m_ui->SpeedButton59->setToolTip(QStringLiteral("Verificar a Elegibilidade do Paciente"));
    // The save records the card terminal and posts the row itself.
    Gravacao.preencheMaquineta = [this] {
        m_gravandoMaquineta = true;
        // Lowers the flag on every way out, an exception included. Were it left up, a later call
        // from outside the save would fill in the terminal and not post it.
        struct Volta {
            bool& gravando;
            ~Volta() { gravando = false; }
        } volta{m_gravandoMaquineta};
        PreencheMaquinetaBradesco();
    };

    ligaTipo();
    ligaGuia();
}

void TCad_CPS::w_ConvenioKeyDown()
{
    if (!cps1()->active() || navegando()) return;
    TConsultaConvenio* consulta = ConsultaConvenio();
    // The lookup window outlives this call, so a first key left from an earlier use is cleared
    // before it is shown.
    consulta->TeclaInicial.clear();
    if (consulta->Show() != 1) return;
    const int codigo = consulta->CodigoConv();
    // The form's state is asked a second time because the lookup ran in between, and the
    // attendance may no longer be open for editing. Codes of zero or less count as no choice.
    if (codigo <= 0 || navegando()) return;
    regra::poe(cps1(), "CONVENIO", codigo);
    m_ui->w_Convenio->reset();
}

void TCad_CPS::w_ConvenioChange()
{
    db::DataSet* c = cps1();
    if (!c->active() || c->isEmpty()) {
        m_ui->LDiasInt->clear();
        return;
    }
    const QDateTime inicio = regra::data(c, "A_DATAFAT");
    if (!inicio.isValid()) {
        m_ui->LDiasInt->clear();
        return;
    }
    const QDateTime saida = regra::data(c, "DATASAIDA");
    // While there is no discharge date the count runs up to the present moment.
    const QDateTime fim = saida.isValid() ? saida : QDateTime::currentDateTime();
    // Counts full periods of 24 hours, not calendar days: 60 hours are 216000 seconds, 2.5
    // periods, shown as 2, and 23 hours show 0. Rounding is downwards, so an end one hour before
    // the start gives -1 where integer division would give 0.
    const qint64 dias = static_cast<qint64>(std::floor(static_cast<double>(inicio.secsTo(fim)) / 86400.0));
    m_ui->LDiasInt->setText(QString::number(dias));
}

void TCad_CPS::w_PlanoKeyDown()
{
    if (!cps1()->active() || navegando()) return;
    TConsulta* consulta = Consulta();
    if (!consulta) return;
    consulta->TeclaInicial.clear();
    // Follows the same steps as the insurer's lookup: anything but a confirmed choice leaves the
    // attendance alone, and the state is asked again before the plan is written.
    if (consulta->ShowPlano() != TConsulta::Escolheu) return;
    const int plano = consulta->inteiro(QStringLiteral("CodigoPlano"));
    if (plano <= 0 || navegando()) return;
    regra::poe(cps1(), "PLANO", plano);
}

// The card number itself isn't examined on leaving; the field only makes the insurer's row match
// the attendance.
void TCad_CPS::w_MatriculaExit() { posicionaConvenio(); }

void TCad_CPS::w_MatriculaMouseDown()
{
    // The length shown is that of the number in the dataset, not of text still being typed in the
    // field.
    const QString matricula = cps1()->active() ? cps("MATRICULA") : QString();
    if (matricula.isEmpty()) return;
    m_ui->w_Matricula->setToolTip(QStringLiteral("Tamanho da Matricula Digitada: %1").arg(matricula.size()));
}

void TCad_CPS::LeCartao()
{
    if (!cps1()->active() || navegando()) return;
    // The reader is asked for again at the time of use, although the button is hidden when there
    // was none at the start. The shared pointer keeps it alive for the whole reading.
    const std::shared_ptr<os::CardReader> leitor = os::cardReader();
    if (!leitor) return;
    QString numero;
    try {
        numero = leitor->readCardNumber();
    } catch (const os::CardReaderError& e) {
        // A failed reading leaves the attendance's number untouched and puts the cursor in the
        // field, so the user can go on by typing.
        ui::warning(QStringLiteral("Não foi possível ler o cartão: %1\rDigite o número da matrícula.").arg(QString::fromStdString(e.what())));
        m_ui->w_Matricula->setFocus();
        return;
    }
    // A reading can also end without an error and without a number. It is handled apart so that an
    // empty text never replaces a number already there.
    if (numero.isEmpty()) {
        ui::warning(QStringLiteral("Nenhum cartão foi lido.\rDigite o número da matrícula."));
        m_ui->w_Matricula->setFocus();
        return;
    }
    // The card's number goes through the field's own rules, as if typed.
    regra::poe(cps1(), "MATRICULA", numero);
    m_ui->w_Matricula->reset();
    m_ui->w_Matricula->setFocus();
}

void TCad_CPS::MudaCorObrigatorio()
{
    if (!cps1()->active() || cps("CONVENIO").isEmpty()) return;
    posicionaConvenio();
    // Situation 5 lifts the obligation from every field in the table below, whatever the insurer
    // asks for.
    const bool orcamento = cps("A_SITUACAO") == QLatin1String("5");
    // Some twenty flags of one insurer: whether its row is the attendance's
    // is asked once.
    const bool doAtendimento = convenioDoAtendimento();
    const bool grupo9 = convenioCampo("FROMCONVENIO", doAtendimento).toInt() == 9;
    const auto marca = [this](QWidget* w, bool obrigatorio) {
        if (!w) return;
        marcaObrigatorio(w, obrigatorio);
        // A mandatory field shows it by its colour.
        ui::paintEditField(w, obrigatorio ? QColor(255, 255, 204) : ui::editFieldColor());
    };
    const struct {
        const char* flag;
        const char* controle;
    } regras[] = {{"KCA_DATAFAT", "w_Data"},         {"KCA_HORA", "w_Hora"},         {"KCMATRICULA", "w_Matricula"},
                  {"KCA_GUIA", "w_Guia"},            {"KCDATASAIDA", "w_DataSaida"}, {"KCHORASAIDA", "w_HoraSaida"},
                  {"KCSOLTIPO", "w_SolTipo"},        {"KCSOLCREMEB", "w_RCM"},       {"KCESPECIALIDADE", "w_Especialidade"},
                  {"KCSOLDATA", "w_DataSol"},        {"KCSOLCNPJ", "w_SolCNPJ"},     {"KCPRINCIPAL", "w_CodAtend"},
                  {"KCA_PRODUTO", "w_Produto"},      {"KC_PLANO", "w_Plano"}};
    // Their fields, found by name once.
    m_camposObrigatorios.resize(std::size(regras));
    for (std::size_t i = 0; i < std::size(regras); ++i) {
        const auto& r = regras[i];
        // Only the exact value "1" makes a field mandatory. The guide has an exception: with
        // FROMCONVENIO 9 it is optional even if its flag is "1".
        bool obrigatorio = convenioCampo(r.flag, doAtendimento) == QLatin1String("1") && !orcamento;
        if (grupo9 && qstrcmp(r.flag, "KCA_GUIA") == 0) obrigatorio = false;
        // Slot i belongs to row i of the table, so the two have to keep the same order. The
        // pointer turns null if its control is destroyed, and the control is then looked up again.
        QPointer<QWidget>& campo = m_camposObrigatorios[i];
        if (!campo) campo = controle<QWidget>(r.controle);
        marca(campo, obrigatorio);
    }
    const int t = tipo();
    // This one stands outside the table because it also depends on the attendance's type, 3 or 7.
    // Situation 5 doesn't lift it.
    marca(m_ui->w_Origem, convenioCampo("KCPORIGEM", doAtendimento) == QLatin1String("1") && (t == 3 || t == 7));
    // Repeats the guide's rule from the loop to choose the hint, so a change in one has to be made
    // in the other, or colour and hint would disagree.
    const bool guiaObrigatoria = !grupo9 && convenioCampo("KCA_GUIA", doAtendimento) == QLatin1String("1") && !orcamento;
    const QString dica = guiaObrigatoria ? QStringLiteral("Prenchimento Obrigatório") : QStringLiteral("Guia na Operadora");
    if (m_ui->w_Guia->toolTip() != dica) m_ui->w_Guia->setToolTip(dica);
}

void TCad_CPS::marcaObrigatorio(QWidget* w, bool obrigatorio)
{
    const int marca = obrigatorio ? 1 : 0;
    // Keeps the last mark given to each control, so repeated repaints that change nothing stop
    // here. Once a control is remembered its Tag isn't read again, so it should be changed only
    // through this method.
    auto it = std::find_if(m_marcasObrigatorio.begin(), m_marcasObrigatorio.end(), [w](const auto& m) { return m.first == w; });
    if (it != m_marcasObrigatorio.end() && it->second == marca) return;
    // A dynamic property set again is looked up and compared all the same.
    if (w->property("Tag") != QVariant(marca)) w->setProperty("Tag", marca);
    if (it == m_marcasObrigatorio.end())
        m_marcasObrigatorio.emplace_back(w, marca);
    else
        it->second = marca;
}

void TCad_CPS::tipoPlanserv()
{
    const QString texto = cadCpsCamposRegime(cps1()->active() ? cps("TIPOATEND") : QString());
    QComboBox* combo = m_ui->w_TPAtend;
    // The box only mirrors TIPOATEND here; with its signals blocked, the change of item isn't
    // mistaken for a choice by the user.
    const QSignalBlocker b(combo);
    // The list item of that text when the list has it; else the text alone.
    const int i = texto.isEmpty() ? -1 : combo->findText(texto);
    // (An empty placeholder makes a combo without a current item take its first.)
    combo->setPlaceholderText(i < 0 ? texto : QString());
    // For code A the text is "1-(A) Domiciliar": if the list has it, that item is selected,
    // otherwise the index is -1 and the placeholder shows it. An unknown code leaves both empty.
    combo->setCurrentIndex(i);
}

void TCad_CPS::PreencheMaquinetaBradesco()
{
    db::DataSet* c = cps1();
    // A terminal already recorded is kept, so the rules below serve only an attendance that has
    // none.
    if (!c->active() || !cps("MAQUINETA").isEmpty()) return;
    if (navegando()) c->edit();
    const QString principal = cps("PRINCIPAL");
    db::DataSet* item = DadosConta()->CPS2;
    // Without an open account line both of its texts stay empty, so no rule on procedure codes or
    // COBRAR can hold; those on type and PRINCIPAL still can.
    const bool temItem = item && item->active() && !item->isEmpty();
    const QString codigo = temItem ? regra::tx(item, "CODIGOAMB").trimmed() : QString();
    const QString cobrar = temItem ? regra::tx(item, "COBRAR").trimmed() : QString();
    const int t = tipo();
    const auto entre = [&codigo](const char* de, const char* ate) {
        // The comparison is by text, digit by digit from the left, with both ends included. It
        // orders codes of equal length like numbers: "33020010" lies between "33010013" and
        // "33800014".
        return !codigo.isEmpty() && codigo >= QLatin1String(de) && codigo <= QLatin1String(ate);
    };
    const auto um = [&codigo](std::initializer_list<const char*> codigos) {
        for (const char* k : codigos)
            if (codigo == QLatin1String(k)) return true;
        return false;
    };
    // The order is part of the rule, for several rows can hold at once. Code 20010010 satisfies
    // bradescoexame and, further down, the range of bradescosadt, and the earlier one is tried
    // first. A type 2 attendance meets bradescoemergencia before any rule on procedure codes.
    const std::pair<const char*, bool> regras[] = {
        {"bradescosadt", principal == QLatin1String("10101012") && t == 2},
        {"bradescoeletivo", principal == QLatin1String("10101012") && t == 1},
        {"bradescoemergencia", t == 2},
        {"bradescoexame", um({"20010010", "22010025"})},
        {"bradescolitotripsia", codigo == QLatin1String("56030460") && t == 1},
        {"bradescopreventivo", um({"21010056", "21010145"})},
        {"bradescocooperado", cobrar == QLatin1String("N")},
        {"bradescofisioterapia", entre("25000000", "25999999")},
        {"bradescoendoscopia", entre("24010014", "24050091") || entre("23010010", "23020326")},
        {"bradescolaboratorio", entre("28000000", "28999999")},
        {"bradescoacupuntura", entre("25100157", "25100165") && t == 1},
        {"bradescoremocao", codigo == QLatin1String("00040037") && t == 1},
        {"bradescocardiologia", entre("20010028", "20030053")},
        {"bradescoanatomia", entre("21010013", "21010340")},
        {"bradescosadt", entre("20010010", "22020012")},
        {"bradescomamografia", um({"32080050", "32080131", "32110014", "32110030"})},
        {"bradescousg", entre("33010013", "33800014")},
        {"bradescopuncao", codigo == QLatin1String("32130040")},
        {"bradescoColposcopia", codigo == QLatin1String("45010021")},
        {"bradescoGinecoObst", entre("45010013", "45090012")},
        {"bradescoGinecoObstNovo", entre("40808033", "40901319")},
        {"bradescoUrologia", entre("56010010", "56130031")},
        {"bradescoAngiologia", entre("39010015", "39130177")},
        {"bradescorx", entre("32000000", "32999999")},
        {"bradescoTomografia", entre("34000000", "34010149")},
    };
    for (const auto& [parametro, vale] : regras) {
        if (!vale) continue;
        const QString valor = LeParametro(QLatin1String(parametro)).trimmed();
        // A rule whose parameter is blank doesn't end the search. With PRINCIPAL 10101012 and type
        // 2, a blank bradescosadt passes the turn to bradescoemergencia. If no rule yields a
        // value, MAQUINETA stays empty.
        if (valor.isEmpty()) continue;
        regra::poe(c, "MAQUINETA", valor);
        break;
    }
    // Called from the save, the row is left open because the save posts it; posting here would
    // store it before the save had finished. Any other caller gets it posted at once.
    if (!navegando() && !m_gravandoMaquineta) c->post();
}

void TCad_CPS::SpeedButton59Click()
{
    posicionaConvenio();
    // Asked after positioning: if the insurer's row still isn't the attendance's, its address
    // would belong to someone else's insurer and must not be opened.
    if (!convenioDoAtendimento()) {
        ui::information(QStringLiteral("Informe o convênio do atendimento antes de verificar a elegibilidade do paciente."));
        return;
    }
    const QString endereco = convenioCampo("HTMLAUT");
    if (endereco.isEmpty()) {
        ui::information(QStringLiteral("O convênio do atendimento não tem endereço de elegibilidade cadastrado."));
        return;
    }
    // The insurer's page opens in the desktop's browser, and only a web address does.
    const QUrl url(endereco, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    // Both a host and a web scheme are required. An address stored as bare host and path parses as
    // a relative one with no host and is refused, and so is one that points to a local file.
    if (!url.isValid() || url.host().isEmpty() || (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) {
        ui::warning(QStringLiteral("O endereço de elegibilidade do convênio não é um endereço da internet válido:\r%1").arg(endereco));
        return;
    }
    if (!AbreEndereco(url)) ui::warning(QStringLiteral("Não foi possível abrir o navegador para o endereço:\r%1").arg(endereco));
}
