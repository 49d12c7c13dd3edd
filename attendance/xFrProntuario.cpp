/*
 * Builds a questionnaire from database rows and saves its answers one at a time. LoadProntuario
 * makes sure the attendance has a row per active question, then MontaQuestionario adds a
 * collapsible panel per child group and montaPainel places the controls, tagging them with their
 * row's keys as dynamic properties. Losing focus, or clicking a radio button, leads to Edit1Exit,
 * which checks the answer, updates that row and commits. The state shared along this path is
 * Alterou, m_cps, m_previa and m_classificacaoPendente. PreviewProntuario takes the same building
 * path without storing anything.
 */
#include "attendance/xFrProntuario.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <vector>

#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// One answer row with the columns of its question.
struct ProntLinha {
    // Key of the PRONTUARIO row that Edit1Exit updates; 0 in a preview, where no row exists.
    int idPront = 0;
    int idPerg = 0;
    // Key of the chosen option, kept as a QVariant because NULL means that no listed option was
    // chosen.
    QVariant idResp;
    // Stays a QVariant so that NULL, not answered yet, can be told from an empty text; prontMostra
    // applies the default answer to NULL alone.
    QVariant resposta;
    QString descricao;
    QString tipo;
    // Position and size in pixels as stored for the question. Values below 1 count as not set, and
    // montaPainel then flows the control below the previous one or uses a default size.
    int altura = 0, largura = 0, esquerdo = 0, topo = 0;
    bool obrigatorio = false;
    QString padrao;
};

// One selectable answer of a radio group or list: its key and the text shown.
struct ProntOpcao {
    int id = 0;
    QString texto;
};

// Names of the dynamic properties that tie a control to its row. montaPainel writes them;
// eventFilter recognises an answer control by ID_PRONT_PERG, and Edit1Exit takes the row key, the
// mandatory flag and the texts from them.
const char* const prontPropId = "ID_PRONT";
const char* const prontPropPerg = "ID_PRONT_PERG";
const char* const prontPropTipo = "TIPO";
const char* const prontPropObrig = "OBRIGATORIO";
const char* const prontPropDescricao = "PERGUNTA";
const char* const prontPropResp = "ID_PRONT_RESP";
const char* const prontPropGrupo = "GRUPO_DESCRICAO";

// Pale yellow of the typed answers ($00C5E2E2 as the system stores it).
constexpr int prontCorResposta = 12968674;

db::Database& prontBanco() { return *SGBD()->Fatura; }
db::Transaction* prontTrans() { return SGBD()->TransFatura; }

// Gives the edit mask of date (D), time (H) and date-time (A) questions. An empty result means the
// type has no mask, and both montaPainel and prontLeControle branch on that, so a new masked type
// needs to be added here for building and reading alike.
QString prontMascara(const QString& tipo)
{
    if (tipo == QLatin1String("D")) return QStringLiteral("!99/99/0099;1;_");
    if (tipo == QLatin1String("H")) return QStringLiteral("!99:99;1;_");
    if (tipo == QLatin1String("A")) return QStringLiteral("!99/99/0099 99:99;1;_");
    return {};
}

int prontInt(db::Query& q, const char* campo) { return q.fieldByName(QString::fromLatin1(campo))->asInteger(); }
QString prontTxt(db::Query& q, const char* campo) { return q.fieldByName(QString::fromLatin1(campo))->asString(); }

// The answer rows shown in the panel of group `grupo`: those of its
// questions and of its direct child groups, stored for the attendance, or
// (preview) blank rows from the active questions themselves.
std::vector<ProntLinha> prontLinhas(int grupo, double cps, bool previa)
{
    db::Query q(&prontBanco(), prontTrans());
    // Shared by both queries below, so that the reading loop finds the same column names whichever
    // of them ran.
    const QString colunas = QStringLiteral(
        "pp.PRONT_PERG_GRUPO, pp.PRONT_PERG_DESCRICAO, pp.PRONT_PERG_TIPO, pp.ALTURA, pp.LARGURA, pp.ESQUERDO, "
        "pp.TOPO, pp.OBRIGATORIO, pp.RESPOSTAPADRAO");
    if (previa) {
        // The casts stand in for the columns of an answer row: key 0, no option and no answer. "is
        // distinct from 'N'" keeps questions whose active flag is NULL, which a plain "<>" would
        // drop.
        q.setSql(QStringList{
            QStringLiteral("select cast(0 as integer) as ID_PRONT, pp.ID_PRONT_PERG, cast(null as integer) as ID_PRONT_RESP, "
                           "cast(null as varchar(2000)) as PRONT_RESPOSTA, ") + colunas,
            QStringLiteral("from prontuario_pergunta pp"),
            QStringLiteral("inner join prontuario_grupo g on (pp.PRONT_PERG_GRUPO = g.ID_PRONT_GRUPO)"),
            QStringLiteral("where (pp.PRONT_PERG_ATIVO is distinct from 'N') and ((g.ID_PRONT_GRUPO = :grupo) or "
                           "(g.ID_PRONT_GRUPO_PAI = :grupo))"),
            QStringLiteral("order by pp.PRONT_PERG_ORDEM, pp.ID_PRONT_PERG")});
    } else {
        // No test of the active flag here: an answer row stays visible after its question is
        // switched off. Rows come in the order of their own key, not of PRONT_PERG_ORDEM.
        q.setSql(QStringList{
            QStringLiteral("select p.ID_PRONT, p.ID_PRONT_PERG, p.ID_PRONT_RESP, p.PRONT_RESPOSTA, ") + colunas,
            QStringLiteral("from prontuario p"),
            QStringLiteral("inner join prontuario_pergunta pp on (pp.ID_PRONT_PERG=p.ID_PRONT_PERG and pp.pront_perg_grupo in "
                           "(select id_pront_grupo from prontuario_grupo where id_pront_grupo = :grupo or "
                           "id_pront_grupo_pai = :grupo))"),
            QStringLiteral("where (p.PRONT_CPS = :CPS)"),
            QStringLiteral("order by p.ID_PRONT")});
        // The preview query has no :CPS parameter, so it is set in this branch alone.
        q.setParam(QStringLiteral("CPS"), cps);
    }
    q.setParam(QStringLiteral("grupo"), grupo);
    q.open();
    std::vector<ProntLinha> linhas;
    for (; !q.eof(); q.next()) {
        ProntLinha l;
        l.idPront = prontInt(q, "ID_PRONT");
        l.idPerg = prontInt(q, "ID_PRONT_PERG");
        l.idResp = q.fieldByName(QStringLiteral("ID_PRONT_RESP"))->value();
        l.resposta = q.fieldByName(QStringLiteral("PRONT_RESPOSTA"))->value();
        l.descricao = prontTxt(q, "PRONT_PERG_DESCRICAO");
        // Normalised once here, so the rest of the code can compare the type with a single capital
        // letter.
        l.tipo = prontTxt(q, "PRONT_PERG_TIPO").trimmed().toUpper();
        l.altura = prontInt(q, "ALTURA");
        l.largura = prontInt(q, "LARGURA");
        l.esquerdo = prontInt(q, "ESQUERDO");
        l.topo = prontInt(q, "TOPO");
        // Anything but S, NULL included, makes the question optional.
        l.obrigatorio = prontTxt(q, "OBRIGATORIO").trimmed().toUpper() == QLatin1String("S");
        l.padrao = prontTxt(q, "RESPOSTAPADRAO");
        linhas.push_back(l);
    }
    return linhas;
}

// Reads the options of one question in key order, which is also the order in which the buttons and
// list items appear.
std::vector<ProntOpcao> prontOpcoes(int idPerg)
{
    db::Query q(&prontBanco(), prontTrans());
    q.setSql(QStringLiteral("select ID_PRONT_RESP, PRONT_RESPOSTA from PRONTUARIO_RESPOSTA where ID_PRONT_PERG = "
                            ":ID_PRONT_PERG order by ID_PRONT_RESP"));
    q.setParam(QStringLiteral("ID_PRONT_PERG"), idPerg);
    q.open();
    std::vector<ProntOpcao> opcoes;
    for (; !q.eof(); q.next()) opcoes.push_back({prontInt(q, "ID_PRONT_RESP"), prontTxt(q, "PRONT_RESPOSTA")});
    return opcoes;
}

// What a control currently says, as Edit1Exit stores it: the text and, where it matches an option,
// that option's key.
struct ProntResposta {
    QString texto;
    QVariant idResp;   // the chosen option of a radio group or list
};

// Reads the answer according to the widget class. A radio group with nothing chosen, or an unknown
// widget, gives an empty text and a null key.
ProntResposta prontLeControle(QWidget* c)
{
    // A check box yields "Sim" or "Não" and so is never blank, which is why it passes the
    // mandatory check in Edit1Exit.
    if (auto* cb = qobject_cast<QCheckBox*>(c)) return {TFrProntuarios::SimNao(cb->isChecked()), {}};
    if (auto* memo = qobject_cast<QPlainTextEdit*>(c)) return {memo->toPlainText(), {}};
    if (auto* combo = qobject_cast<QComboBox*>(c)) {
        const QString texto = combo->currentText();
        // The list is editable, so the text is looked up instead of trusting the current index.
        // Typed text equal to an option gets that option's key; free text keeps a null key, and so
        // does an empty choice.
        const int i = texto.isEmpty() ? -1 : combo->findText(texto, Qt::MatchExactly);
        return {texto, i >= 0 ? combo->itemData(i) : QVariant()};
    }
    if (auto* grupo = qobject_cast<QGroupBox*>(c)) {
        for (QRadioButton* r : grupo->findChildren<QRadioButton*>())
            if (r->isChecked()) return {r->text(), r->property(prontPropResp)};
        return {};
    }
    if (auto* edit = qobject_cast<QLineEdit*>(c)) {
        const QString mascara = prontMascara(c->property(prontPropTipo).toString());
        if (mascara.isEmpty()) return {edit->text(), {}};
        // displayText() still holds the mask's literals and blank positions, which value() needs
        // in order to work out the answer.
        return {ui::EditMask::parse(mascara).value(edit->displayText()), {}};
    }
    return {};
}

// Puts a stored answer into its control without counting it as a change.
void prontMostra(QWidget* c, const ProntLinha& l)
{
    // Blocks the control's own change signals; a memo's textChanged or a list's currentTextChanged
    // would otherwise set Alterou while answers are merely being loaded.
    const QSignalBlocker bloqueio(c);
    const QString resposta = l.resposta.toString();
    if (auto* cb = qobject_cast<QCheckBox*>(c)) {
        // An unanswered box follows the default: "Sim" or "s" ticks it, "Não" or nothing does not.
        // A stored answer goes through RespostaSim instead.
        cb->setChecked(l.resposta.isNull() ? l.padrao.trimmed().toUpper().startsWith(QLatin1Char('S'))
                                           : TFrProntuarios::RespostaSim(resposta));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(c)) {
        // The default replaces NULL but not a stored empty text. It is display only: Alterou stays
        // false, so leaving the memo untouched does not store it.
        memo->setPlainText(l.resposta.isNull() && !l.padrao.isEmpty() ? l.padrao : resposta);
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        // In an editable list this fills the edit text even when the answer is not among the
        // items, so free text shows again as it was typed.
        combo->setCurrentText(resposta);
    } else if (auto* grupo = qobject_cast<QGroupBox*>(c)) {
        // The stored option first (its key), else the option of the stored text.
        QRadioButton* escolhido = nullptr;
        // The buttons are children of the group box, so they are found without a separate list.
        const auto radios = grupo->findChildren<QRadioButton*>();
        for (QRadioButton* r : radios) {
            if (!l.idResp.isNull() && r->property(prontPropResp).toInt() == l.idResp.toInt()) escolhido = r;
            const QSignalBlocker b(r);
            r->setChecked(false);
        }
        // Covers rows without an option key, or whose key matches none of the current options.
        if (!escolhido && !resposta.isEmpty())
            for (QRadioButton* r : radios)
                if (r->text() == resposta) escolhido = r;
        if (auto* botoes = grupo->findChild<QButtonGroup*>()) {
            // The exclusive group ignores the request to uncheck its checked button, so the first
            // loop may leave one on. With exclusivity off this loop clears them all, and the row's
            // choice is set after it is back on.
            botoes->setExclusive(false);
            for (QRadioButton* r : radios) r->setChecked(false);
            botoes->setExclusive(true);
        }
        if (escolhido) {
            const QSignalBlocker b(escolhido);
            escolhido->setChecked(true);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(c)) {
        edit->setText(resposta);
    }
}

}  // namespace

// A title button above a body that starts hidden. The button's toggled signal is not handled here:
// MontaQuestionario connects it, and without that connection a click would change the button's
// state but not show the body.
TCategoryPanel::TCategoryPanel(const QString& titulo, QWidget* parent) : QWidget(parent)
{
    auto* caixa = new QVBoxLayout(this);
    caixa->setContentsMargins(0, 0, 0, 0);
    caixa->setSpacing(0);
    m_titulo = new QToolButton(this);
    m_titulo->setText(titulo);
    m_titulo->setCheckable(true);
    m_titulo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_titulo->setArrowType(Qt::RightArrow);
    m_titulo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont fonte = m_titulo->font();
    fonte.setBold(true);
    m_titulo->setFont(fonte);
    QPalette p = m_titulo->palette();
    p.setColor(QPalette::ButtonText, Qt::black);
    m_titulo->setPalette(p);
    m_corpo = new QWidget(this);
    m_corpo->setObjectName(QStringLiteral("corpo"));
    m_corpo->hide();
    caixa->addWidget(m_titulo);
    caixa->addWidget(m_corpo);
}

// The title's checked state is the single record of whether the panel is open.
bool TCategoryPanel::expandido() const { return m_titulo->isChecked(); }

// Brings the title, arrow and body into line with one state. The blocker stops setChecked from
// emitting toggled, which would lead back here through CategoryPanel1Expand.
void TCategoryPanel::setExpandido(bool on)
{
    const QSignalBlocker b(m_titulo);
    m_titulo->setChecked(on);
    m_titulo->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    // The controls are placed by coordinates and not by a layout, so the body has no height of its
    // own to offer. alturaExpandida therefore has to be set by montaPainel before the panel is
    // opened.
    m_corpo->setFixedHeight(on ? alturaExpandida : 0);
    m_corpo->setVisible(on);
}

// Builds the fixed frame: title bar on top, the scrollable question area with the side panel to
// its right, and a bottom panel. The question area stays empty until LoadProntuario or
// PreviewProntuario fills it.
TFrProntuarios::TFrProntuarios(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrProntuarios"));
    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* l1 = new QHBoxLayout(Panel1);
    Panel1Titulo = new QLabel(Panel1);
    QFont fonte = Panel1Titulo->font();
    fonte.setBold(true);
    fonte.setPointSizeF(fonte.pointSizeF() * 1.3);
    Panel1Titulo->setFont(fonte);
    l1->addWidget(Panel1Titulo);
    l1->addStretch();
    btGlasGow = new QPushButton(QStringLiteral("GLASGOW"), Panel1);
    btGlasGow->setObjectName(QStringLiteral("btGlasGow"));
    BotaoAuditoria = new QPushButton(QStringLiteral("Auditoria"), Panel1);
    BotaoAuditoria->setObjectName(QStringLiteral("BotaoAuditoria"));
    l1->addWidget(btGlasGow);
    l1->addWidget(BotaoAuditoria);
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    auto* l3 = new QVBoxLayout(Panel3);
    Foto = new QLabel(Panel3);
    Foto->setObjectName(QStringLiteral("Foto"));
    Foto->setFixedSize(120, 150);
    Foto->setFrameShape(QFrame::Box);
    Foto->setScaledContents(true);
    l3->addWidget(Foto);
    Imprimir = new QPushButton(QStringLiteral("Imprimir"), Panel3);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Paciente = new QPushButton(QStringLiteral("Paciente"), Panel3);
    Paciente->setObjectName(QStringLiteral("Paciente"));
    Desistiu = new QPushButton(QStringLiteral("Desistiu"), Panel3);
    Desistiu->setObjectName(QStringLiteral("Desistiu"));
    for (QPushButton* b : {Imprimir, Paciente, Desistiu}) l3->addWidget(b);
    // Lets the side panel take focus on a click in its empty area; the answer being edited then
    // loses focus, and eventFilter saves it.
    Panel3->setFocusPolicy(Qt::StrongFocus);
    GroupBoxMedResp = new QGroupBox(QStringLiteral("Profissional que irá atender o paciente"), Panel3);
    GroupBoxMedResp->setObjectName(QStringLiteral("GroupBoxMedResp"));
    auto* lm = new QVBoxLayout(GroupBoxMedResp);
    DBLookupComboBox2 = new QComboBox(GroupBoxMedResp);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setEnabled(false);
    SpeedButton1 = new QPushButton(QStringLiteral("Alterar"), GroupBoxMedResp);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    lm->addWidget(DBLookupComboBox2);
    lm->addWidget(SpeedButton1);
    // Shown by LoadProntuario when classification mode and its parameter ask for it.
    GroupBoxMedResp->hide();
    l3->addWidget(GroupBoxMedResp);
    GroupBoxEspecialidade = new QGroupBox(QStringLiteral("Especialidade"), Panel3);
    GroupBoxEspecialidade->setObjectName(QStringLiteral("GroupBoxEspecialidade"));
    auto* le = new QVBoxLayout(GroupBoxEspecialidade);
    le->addWidget(new QLabel(QStringLiteral("Atual"), GroupBoxEspecialidade));
    w_Esp = new QLabel(GroupBoxEspecialidade);
    w_Esp->setObjectName(QStringLiteral("w_Esp"));
    w_Esp->setWordWrap(true);
    le->addWidget(w_Esp);
    DBLookupComboBox1 = new QComboBox(GroupBoxEspecialidade);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setEnabled(false);
    SpeedButton2 = new QPushButton(QStringLiteral("Alterar"), GroupBoxEspecialidade);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    le->addWidget(DBLookupComboBox1);
    le->addWidget(SpeedButton2);
    l3->addWidget(GroupBoxEspecialidade);
    BitBtn108 = new QPushButton(QStringLiteral("Assinatura Avançada"), Panel3);
    BitBtn108->setObjectName(QStringLiteral("BitBtn108"));
    l3->addWidget(BitBtn108);
    l3->addStretch();
    connect(btGlasGow, &QPushButton::clicked, this, ui::guarded([this] { btGlasGowClick(); }));
    connect(Imprimir, &QPushButton::clicked, this, ui::guarded([this] { ImprimirClick(); }));
    connect(Paciente, &QPushButton::clicked, this, ui::guarded([this] { PacienteClick(); }));
    connect(Desistiu, &QPushButton::clicked, this, ui::guarded([this] { DesistiuClick(); }));
    connect(BitBtn108, &QPushButton::clicked, this, ui::guarded([this] { BitBtn108Click(); }));
    Panel3->setMaximumWidth(300);
    connect(SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton2Click(); }));
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    CategoryPanelGroup1 = new QScrollArea(this);
    CategoryPanelGroup1->setObjectName(QStringLiteral("CategoryPanelGroup1"));
    CategoryPanelGroup1->setWidgetResizable(true);
    auto* conteudo = new QWidget(CategoryPanelGroup1);
    m_paineis = new QVBoxLayout(conteudo);
    m_paineis->setContentsMargins(2, 2, 2, 2);
    // This stretch stays the last layout item and pushes the panels to the top; MontaQuestionario
    // inserts in front of it.
    m_paineis->addStretch();
    CategoryPanelGroup1->setWidget(conteudo);
    grade->addWidget(Panel1, 0, 0, 1, 2);
    grade->addWidget(CategoryPanelGroup1, 1, 0);
    grade->addWidget(Panel3, 1, 1);
    grade->addWidget(Panel2, 2, 0, 1, 2);
    grade->setRowStretch(1, 1);
    grade->setColumnStretch(0, 1);
}

TFrProntuarios::~TFrProntuarios() = default;

QString TFrProntuarios::SimNao(bool valor) { return valor ? QStringLiteral("Sim") : QStringLiteral("Não"); }

// Counterpart of SimNao: exact and case-sensitive apart from outer spaces, so "Sim " is true while
// "SIM" and "S" are false.
bool TFrProntuarios::RespostaSim(const QString& texto) { return texto.trimmed() == QLatin1String("Sim"); }

// Lists the panels in screen order straight from the layout. The trailing stretch has no widget,
// so the cast gives null and it is skipped.
QList<TCategoryPanel*> TFrProntuarios::paineis() const
{
    QList<TCategoryPanel*> lista;
    for (int i = 0; i < m_paineis->count(); ++i)
        if (auto* p = qobject_cast<TCategoryPanel*>(m_paineis->itemAt(i)->widget())) lista.append(p);
    return lista;
}

// Finds a control by the object name montaPainel gave it, such as "Pergunta12" for question 12.
// The result is null when the question is not on screen or its type has no control.
QWidget* TFrProntuarios::controleDaPergunta(int idPergunta) const
{
    for (TCategoryPanel* p : paineis())
        if (auto* c = p->corpo()->findChild<QWidget*>(QStringLiteral("Pergunta%1").arg(idPergunta))) return c;
    return nullptr;
}

void TFrProntuarios::limpaPaineis()
{
    // paineis() returns a separate list, so taking panels out of the layout does not disturb the
    // loop. Once out, they are no longer found by controleDaPergunta, although they live on until
    // the deferred deletion; otherwise an old control could be returned for a new one of the same
    // name.
    for (TCategoryPanel* p : paineis()) {
        m_paineis->removeWidget(p);
        p->hide();
        // Later: the control being left may be one of them.
        p->deleteLater();
    }
}

// Opens the questionnaire of an attendance, creating its blank rows first when there are none.
// With Recriar the existing rows, answers included, are deleted and created anew. Otherwise
// existing rows are kept as they are: a question activated later does not join a sheet that
// already has rows.
void TFrProntuarios::LoadProntuario(int Grupo, double Cps, bool Recriar)
{
    if (modoClassificacao() && LeParametro(QStringLiteral("PerguntaMedicoRespClassifRisco")) == QLatin1String("S")) {
        GroupBoxMedResp->show();
        // Set ahead of the common assignment below because posicionaCPS1 reads m_cps.
        m_cps = Cps;
        posicionaCPS1();
    }
    GrupoPai = Grupo;
    limpaPaineis();
    m_cps = Cps;
    m_previa = false;
    m_ultimoGrupo = 0;
    // It points into the panels just discarded, so it must not outlive them.
    m_classificacaoPendente = nullptr;
    Alterou = false;

    db::Database& bd = prontBanco();
    db::Query perguntas(&bd, prontTrans());
    perguntas.setSql(QStringList{
        QStringLiteral("select pp.ID_PRONT_PERG from PRONTUARIO_PERGUNTA pp"),
        QStringLiteral("inner join prontuario_grupo g on (pp.PRONT_PERG_GRUPO=g.ID_PRONT_GRUPO)"),
        QStringLiteral("where (pp.PRONT_PERG_ATIVO is distinct from 'N') and ((g.ID_PRONT_GRUPO = :grupo) or "
                       "(g.ID_PRONT_GRUPO_PAI = :grupo))"),
        QStringLiteral("order by pp.PRONT_PERG_ORDEM asc, pp.ID_PRONT_PERG")});
    perguntas.setParam(QStringLiteral("grupo"), Grupo);
    perguntas.open();
    QList<int> idsPerguntas;
    // The keys are collected and the cursor closed before PRONTUARIO is written to.
    for (; !perguntas.eof(); perguntas.next()) idsPerguntas.append(perguntas.field(0)->asInteger());
    perguntas.close();

    const std::vector<ProntLinha> existentes = prontLinhas(Grupo, Cps, false);
    bool criar = existentes.empty();
    if (!existentes.empty() && Recriar) {
        db::Query apaga(&bd, prontTrans());
        apaga.setSql(QStringLiteral("delete from prontuario where id_pront = :ID_PRONT"));
        for (const ProntLinha& l : existentes) {
            apaga.setParam(QStringLiteral("ID_PRONT"), l.idPront);
            apaga.execSQL();
        }
        criar = true;
    }
    // Without a real attendance no rows are stored.
    if (criar && Cps > 0) {
        // Without the data module, or a logged-in user above zero, USER1 is stored as NULL.
        const int usuario = Dados() ? regrascadastro::usuarioLogado(*Dados()) : 0;
        db::Query novo(&bd, prontTrans());
        novo.setSql(QStringLiteral("insert into PRONTUARIO (PRONT_CPS, ID_PRONT_PERG, USER1) values (:CPS, :PERG, :USUARIO)"));
        // One blank row per active question, so that every control has a row key and Edit1Exit
        // needs nothing more than an UPDATE.
        for (int id : idsPerguntas) {
            novo.setParam(QStringLiteral("CPS"), Cps);
            novo.setParam(QStringLiteral("PERG"), id);
            novo.setParam(QStringLiteral("USUARIO"), usuario > 0 ? QVariant(usuario) : QVariant());
            novo.execSQL();
        }
    }
    // Deletions and insertions go into one commit, made before the questionnaire is read back.
    // Retaining keeps the shared transaction usable.
    if (prontTrans()->inTransaction()) prontTrans()->commitRetaining();
    MontaQuestionario(Grupo, Cps);
    leEnderecoPainel();
    mostraEspecialidade();
}

// The title bar doubles as the mode switch: hiding Panel1 turns classification mode off.
// isHidden() reports the explicit hide, so the answer is right even before the parent window is
// shown; isVisible() would not be.
bool TFrProntuarios::modoClassificacao() const { return !Panel1->isHidden(); }

// Stands the shared CPS1 on the attendance shown, when it holds another one.
void TFrProntuarios::posicionaCPS1()
{
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    const qint64 codigo = static_cast<qint64>(m_cps);
    // Returning early keeps the dataset as it is. The two "Salvar" clicks depend on that, since
    // closing and reopening would lose the edit begun by "Alterar".
    if (cps1->active() && !cps1->isEmpty() && cps1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger() == codigo) return;
    cps1->close();
    // Swaps one line of the dataset's SQL. The leading zero does not alter the number: attendance
    // 4711 gives "=04711", which is 4711.
    cps1->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(codigo));
    cps1->open();
}

// Shows code and name as "code - name". The label is cleared first, so it stays blank without an
// attendance or when its row is not found.
void TFrProntuarios::mostraEspecialidade()
{
    w_Esp->clear();
    if (m_cps <= 0) return;
    db::Query q(&prontBanco(), prontTrans());
    // The left join keeps a code that has no ESPECIALIDADE row, and trimming both sides lets codes
    // with different padding match.
    q.setSql(QStringLiteral("select c.ESPECIALIDADE, e.NOME from CPS1 c left join ESPECIALIDADE e on "
                            "(trim(e.CODESP) = trim(c.ESPECIALIDADE)) where c.CODIGOCPS = :CPS"));
    q.setParam(QStringLiteral("CPS"), m_cps);
    q.open();
    if (q.isEmpty()) return;
    const QString codigo = q.field(0)->asString().trimmed();
    const QString nome = q.field(1)->asString();
    // A NULL name means that the code was not found in the table, so the code is shown alone.
    w_Esp->setText(q.field(1)->isNull() ? codigo : codigo + QStringLiteral(" - ") + nome);
}

namespace {

// Fills a pick-list with key and name; the current key stays chosen.
void prontListaChaves(QComboBox* lista, const QString& sql, const QVariant& atual)
{
    lista->clear();
    db::Query q(&prontBanco(), prontTrans());
    q.setSql(sql);
    q.open();
    for (; !q.eof(); q.next()) lista->addItem(q.field(1)->asString(), q.field(0)->value());
    // findData gives -1 when the current key is not in the list, for example a professional since
    // made inactive. Nothing is selected then, and saving without a choice leaves the field alone.
    lista->setCurrentIndex(atual.isNull() ? -1 : lista->findData(atual));
}

}  // namespace

// Works in two clicks. "Alterar" loads the active professionals and puts the shared CPS1 into
// edit; "Salvar" writes the chosen key to MEDRESP and posts. The edit stays open between the
// clicks.
void TFrProntuarios::SpeedButton1Click()
{
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    if (!cps1->active()) cps1->open();
    // CPS1 is shared, so in classification mode it is first put on the attendance shown here;
    // outside it, the record the dataset already holds is used.
    if (modoClassificacao() && m_cps > 0) posicionaCPS1();
    if (cps1->isEmpty()) return;
    // The caption is the state of the switch: changing the wording means changing this test as
    // well.
    if (SpeedButton1->text() == QLatin1String("Alterar")) {
        prontListaChaves(DBLookupComboBox2,
                         QStringLiteral("select A_MEDICOS, A_NOME from MEDICOS where ATIVO is distinct from 'N' order by A_NOME"),
                         cps1->fieldByName(QStringLiteral("MEDRESP"))->value());
        DBLookupComboBox2->setEnabled(true);
        SpeedButton1->setText(QStringLiteral("Salvar"));
        cps1->edit();
    } else {
        DBLookupComboBox2->setEnabled(false);
        SpeedButton1->setText(QStringLiteral("Alterar"));
        // With nothing selected the field keeps its value, and the post still ends the edit.
        if (DBLookupComboBox2->currentIndex() >= 0)
            cps1->fieldByName(QStringLiteral("MEDRESP"))->setValue(DBLookupComboBox2->currentData());
        cps1->post();
    }
}

// Same two-click pattern as SpeedButton1Click, for ESPECIALIDADE. The right is demanded on both
// clicks, before the dataset is touched.
void TFrProntuarios::SpeedButton2Click()
{
    ExigeDireito(this, "ALTERAR");
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    if (!cps1->active()) cps1->open();
    if (modoClassificacao() && m_cps > 0) posicionaCPS1();
    if (cps1->isEmpty()) return;
    if (SpeedButton2->text() == QLatin1String("Alterar")) {
        prontListaChaves(DBLookupComboBox1, QStringLiteral("select CODESP, NOME from ESPECIALIDADE order by NOME"),
                         cps1->fieldByName(QStringLiteral("ESPECIALIDADE"))->value());
        DBLookupComboBox1->setEnabled(true);
        SpeedButton2->setText(QStringLiteral("Salvar"));
        cps1->edit();
    } else {
        DBLookupComboBox1->setEnabled(false);
        SpeedButton2->setText(QStringLiteral("Alterar"));
        // The key is trimmed before it is stored; no selection leaves the field as it was.
        if (DBLookupComboBox1->currentIndex() >= 0)
            cps1->fieldByName(QStringLiteral("ESPECIALIDADE"))->setValue(DBLookupComboBox1->currentData().toString().trimmed());
        cps1->post();
        // The label is read again from the database and not copied from the list.
        mostraEspecialidade();
    }
}

// Shows the active questions of a group with blank answers. With m_previa set and m_cps at 0,
// prontLinhas reads the questions themselves, Edit1Exit drops changes, and no photo or patient is
// looked up.
void TFrProntuarios::PreviewProntuario(int Grupo)
{
    GrupoPai = Grupo;
    limpaPaineis();
    m_cps = 0;
    m_previa = true;
    Alterou = false;
    MontaQuestionario(Grupo, 0);
}

// Goes from attendance to patient code to the image row. The label is cleared first, so each early
// return leaves no photo of a previous patient behind.
void TFrProntuarios::CarregaFotoPaciente(double Cps)
{
    Foto->clear();
    if (m_previa || Cps <= 0) return;
    try {
        db::Database* imagens = SGBD()->Imagens;
        // The image database is opened by whoever uses it first at start-up;
        // a workstation without it shows no photo.
        if (!imagens || !imagens->connected()) return;
        db::Query pac(&prontBanco(), prontTrans());
        pac.setSql(QStringLiteral("select CODIGOPAC from CPS1 where CODIGOCPS = :CPS"));
        pac.setParam(QStringLiteral("CPS"), Cps);
        pac.open();
        if (pac.isEmpty()) return;
        // Images live in another database, so this query runs on that connection's own
        // transaction.
        db::Query imag(imagens, SGBD()->TransImagens);
        imag.setSql(QStringList{QStringLiteral("select * from IMAGENS"), QStringLiteral("where tipo = :tipo"),
                                QStringLiteral("ORDER BY CODIGO"), QStringLiteral("ASC")});
        // Images are grouped by a text key: patient 123 has the key "paciente123". The row named
        // FOTO is then picked among them.
        imag.setParam(QStringLiteral("tipo"), QStringLiteral("paciente") + pac.field(0)->asString());
        imag.open();
        if (!imag.locate(QStringLiteral("NOME"), {QStringLiteral("FOTO")})) return;
        QImage foto;
        // Data that is missing or does not decode as JPG leaves the label empty.
        if (db::Field* f = imag.findField(QStringLiteral("IMAGEM")); f && foto.loadFromData(f->value().toByteArray(), "JPG"))
            Foto->setPixmap(QPixmap::fromImage(foto));
    } catch (...) {
        // The photo is an extra: a failure is logged and the questionnaire opens without it.
        os::logSwallowed("TFrProntuarios::CarregaFotoPaciente");
        Foto->clear();
    }
}

// Builds the screen part for rows that already exist: patient, photo, title, then the panels.
// LoadProntuario calls it after its commit, PreviewProntuario with attendance 0.
void TFrProntuarios::MontaQuestionario(int Grupo, double Cps)
{
    if (Dados() && Cps > 0) {
        db::Query pac(&prontBanco(), prontTrans());
        pac.setSql(QStringLiteral("select CODIGOPAC from CPS1 where CODIGOCPS = :CPS"));
        pac.setParam(QStringLiteral("CPS"), Cps);
        pac.open();
        if (!pac.isEmpty() && DadosPacientes()->Paciente) Dados()->FixaPaciente(pac.field(0)->asString());
    }
    CarregaFotoPaciente(Cps);
    Alterou = false;
    db::Query vw(&prontBanco(), prontTrans());
    vw.setSql(QStringList{
        QStringLiteral("select pg.ID_GRUPO, pg.ID_GRUPO_PAI, pg.GRUPO_DESCRICAO, pg.PAI, pg.TIPO, pg.ORDEM from vw_prontuario_grupo pg"),
        QStringLiteral("where (pg.ATIVO is distinct from 'N') and ((id_grupo = :grupo) or (id_grupo_pai = :grupo))"),
        QStringLiteral("order by pg.ORDEM asc")});
    vw.setParam(QStringLiteral("grupo"), Grupo);
    vw.open();
    struct Grupo_ {
        int id;
        bool raiz;
        QString descricao;
    };
    // Groups are copied and the cursor closed first, because montaPainel runs queries of its own
    // for each panel.
    std::vector<Grupo_> grupos;
    for (; !vw.eof(); vw.next())
        grupos.push_back({prontInt(vw, "ID_GRUPO"), vw.fieldByName(QStringLiteral("ID_GRUPO_PAI"))->isNull(),
                          prontTxt(vw, "GRUPO_DESCRICAO")});
    vw.close();
    for (const Grupo_& g : grupos) {
        // A group without a parent supplies the title text and gets no panel.
        if (g.raiz) {
            Panel1Titulo->setText(g.descricao);
            continue;
        }
        auto* painel = new TCategoryPanel(g.descricao);
        // obrigatoriasRespondidas cuts the group key back out of this name, so the prefix has to
        // match there.
        painel->setObjectName(QStringLiteral("Categoria%1").arg(g.id));
        // In front of the stretch: with two panels present the count is 3, and the new one goes in
        // at index 2.
        m_paineis->insertWidget(m_paineis->count() - 1, painel);
        connect(painel->titulo(), &QToolButton::toggled, this,
                ui::guarded([this, painel] { CategoryPanel1Expand(painel); }));
        montaPainel(painel, g.id, g.descricao, Cps);
        m_ultimoGrupo = g.id;
        painel->setExpandido(false);
    }
}

// Focus events go to the widget that has the focus, which may be a radio button or the list's
// inner line edit. The filter is therefore put on the children too, so this has to run after they
// have been created.
void TFrProntuarios::liga(QWidget* controle)
{
    controle->installEventFilter(this);
    for (QWidget* filho : controle->findChildren<QWidget*>()) filho->installEventFilter(this);
}

// Places the controls by coordinates while topo runs down the panel. A question with its own TOPO
// goes there and moves topo along; one without takes the next free place. First flowing line edit:
// label at 4, field at 20, next label at 40. With TOPO 100: label at 100, field at 116, next label
// at 136.
void TFrProntuarios::montaPainel(TCategoryPanel* painel, int idGrupo, const QString& descricao, double Cps)
{
    QWidget* corpo = painel->corpo();
    // The viewport may still be narrow before the first layout, hence the lower limit of 400.
    const int larguraPainel = std::max(CategoryPanelGroup1->viewport()->width() - 8, 400);
    int topo = 4;
    for (const ProntLinha& l : prontLinhas(idGrupo, Cps, m_previa)) {
        auto* rotulo = new QLabel(l.descricao + (l.obrigatorio ? QStringLiteral(" *") : QString()), corpo);
        rotulo->adjustSize();
        if (l.topo >= 1) {
            rotulo->move(l.esquerdo, l.topo);
            topo = l.topo + 16;
        } else {
            rotulo->move(l.esquerdo, topo);
            topo += 16;
        }
        // In classification mode the stored answers are handed on while loading as well, not just
        // when one is saved.
        if (modoClassificacao() && !m_previa && Cps > 0) classificaLinha(descricao, l.descricao, l.resposta);
        const int esquerdo = l.esquerdo >= 1 ? l.esquerdo : 1;
        QWidget* c = nullptr;
        QPalette amarelo;
        amarelo.setColor(QPalette::Base, ui::colorFromNumber(prontCorResposta));
        // Numbers share the line edit with the masked types but get no input mask.
        if (l.tipo == QLatin1String("N") || !prontMascara(l.tipo).isEmpty()) {
            auto* edit = new QLineEdit(corpo);
            edit->setProperty(prontPropTipo, l.tipo);
            const QString mascara = prontMascara(l.tipo);
            if (!mascara.isEmpty()) edit->setInputMask(ui::EditMask::parse(mascara).inputMask);
            // Default widths fit the mask: 75 for a date, 40 for a time, 115 for both, 120 for a
            // number.
            const int padrao = l.tipo == QLatin1String("D") ? 75 : l.tipo == QLatin1String("H") ? 40
                               : l.tipo == QLatin1String("A") ? 115 : 120;
            edit->setGeometry(esquerdo, l.topo >= 1 ? l.topo + 16 : topo, l.largura >= 1 ? l.largura : padrao, 20);
            edit->setPalette(amarelo);
            // textEdited is emitted for typing and not for setText, so loading an answer does not
            // count as a change.
            connect(edit, &QLineEdit::textEdited, this, [this] { Edit1Change(); });
            topo = edit->y() + 20;
            c = edit;
        } else if (l.tipo == QLatin1String("T")) {
            auto* memo = new QPlainTextEdit(corpo);
            const int altura = l.altura >= 1 ? l.altura : 180;
            memo->setGeometry(l.esquerdo >= 1 ? l.esquerdo : 0, l.topo >= 1 ? l.topo + 16 : topo,
                              l.largura >= 1 ? l.largura : larguraPainel - 10, altura);
            memo->setPalette(amarelo);
            // textChanged also fires for text set by code; prontMostra blocks it while loading.
            connect(memo, &QPlainTextEdit::textChanged, this, [this] { Edit1Change(); });
            topo = memo->y() + altura;
            c = memo;
        } else if (l.tipo == QLatin1String("R")) {
            auto* grupo = new QGroupBox(corpo);
            auto* caixa = new QVBoxLayout(grupo);
            caixa->setContentsMargins(6, 2, 6, 2);
            caixa->setSpacing(0);
            auto* botoes = new QButtonGroup(grupo);
            const std::vector<ProntOpcao> opcoes = prontOpcoes(l.idPerg);
            for (const ProntOpcao& o : opcoes) {
                auto* r = new QRadioButton(o.texto, grupo);
                // prontLeControle returns this key when the button is checked, and prontMostra
                // finds the stored choice by it.
                r->setProperty(prontPropResp, o.id);
                botoes->addButton(r);
                caixa->addWidget(r);
            }
            int altura = l.altura >= 1 ? l.altura : 40;
            int y = 0;
            if (l.topo >= 1) {
                y = l.topo + 14;
                topo = y + 5;
            } else {
                y = topo;
                topo += 30;
            }
            // Without a stored height the box grows with its options. Three options flowing from y
            // 20 give a height of 40 + 45 = 85, and topo ends at 20 + 30 + 75 = 125, which leaves
            // a gap below the box.
            if (l.altura == 0) {
                altura += static_cast<int>(opcoes.size()) * 15;
                topo += static_cast<int>(opcoes.size()) * 25;
            }
            grupo->setGeometry(esquerdo, y, l.largura >= 1 ? l.largura : 250, altura);
            // buttonClicked reports user clicks alone, so restoring a stored choice does not save
            // it again.
            connect(botoes, &QButtonGroup::buttonClicked, this,
                    ui::guarded([this, grupo] { RadioGroup1Click(grupo); }));
            c = grupo;
        } else if (l.tipo == QLatin1String("L")) {
            auto* combo = new QComboBox(corpo);
            combo->setEditable(true);
            // The empty first item lets the user take an answer back.
            combo->addItem(QString());
            for (const ProntOpcao& o : prontOpcoes(l.idPerg)) combo->addItem(o.texto, o.id);
            const int y = l.topo >= 1 ? l.topo + 16 : topo;
            combo->setGeometry(esquerdo, y, l.largura >= 1 ? l.largura : 200, 30);
            topo = l.topo >= 1 ? y + 20 : topo + 30;
            connect(combo, &QComboBox::currentTextChanged, this, [this] { Edit1Change(); });
            c = combo;
        } else if (l.tipo == QLatin1String("C")) {
            auto* cb = new QCheckBox(corpo);
            cb->setGeometry(esquerdo, l.topo >= 1 ? l.topo + 15 : topo, l.largura >= 1 ? l.largura : 18,
                            cb->sizeHint().height());
            connect(cb, &QCheckBox::clicked, this, [this] { Edit1Change(); });
            // The next question goes below the box, which its label would cover.
            if (l.topo < 1) topo += cb->height();
            c = cb;
        }
        if (!c) continue;   // an unknown type shows its label only
        c->setObjectName(QStringLiteral("Pergunta%1").arg(l.idPerg));
        c->setProperty(prontPropId, l.idPront);
        c->setProperty(prontPropPerg, l.idPerg);
        c->setProperty(prontPropTipo, l.tipo);
        c->setProperty(prontPropObrig, l.obrigatorio);
        c->setProperty(prontPropDescricao, l.descricao);
        c->setProperty(prontPropGrupo, descricao);
        // Needs the radio buttons and list items to exist already, since it matches the stored
        // answer against them.
        prontMostra(c, l);
        liga(c);
    }
    // Leaves 40 pixels below the last question: a panel ending at 40 opens with a height of 80.
    painel->alturaExpandida = topo + 40;
    corpo->setMinimumWidth(larguraPainel);
}

// toggled arrives after the button has changed, so its checked state is already the one wanted.
void TFrProntuarios::CategoryPanel1Expand(TCategoryPanel* painel) { painel->setExpandido(painel->titulo()->isChecked()); }

// Turns the loss of focus into a save. The event itself goes on to the base class, so the controls
// still react to it as usual.
bool TFrProntuarios::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut) {
        // The answer control is the one carrying the row's key (a radio
        // button or a list's line edit leaves through it).
        QObject* o = objeto;
        while (o && !o->property(prontPropPerg).isValid()) o = o->parent();
        // Edit1Exit can throw db::Abort, so the call goes through ui::guarded instead of being
        // made bare inside Qt's event delivery. No answer control among the parents means nothing
        // to save.
        if (auto* controle = qobject_cast<QWidget*>(o)) ui::guarded([this, controle] { Edit1Exit(controle); })();
    }
    return QWidget::eventFilter(objeto, evento);
}

// One flag serves the whole questionnaire; it says that the control about to lose focus holds
// something unsaved.
void TFrProntuarios::Edit1Change() { Alterou = true; }

void TFrProntuarios::RadioGroup1Click(QWidget* grupo)
{
    // A choice is a whole answer: it is written at once.
    Alterou = true;
    Edit1Exit(grupo);
}

// Saves one answer after a chain of checks: something changed, not a preview, attendance not in a
// billing batch, mandatory answer not blank, and for the classification no mandatory answer
// missing. A refusal clears Alterou and throws db::Abort, so a caller does not go on as if the
// answer had been stored.
void TFrProntuarios::Edit1Exit(QWidget* controle)
{
    if (!Alterou || !controle) return;
    if (m_previa) {
        Alterou = false;
        return;
    }
    const int idPront = controle->property(prontPropId).toInt();
    // This control is being handled now. Dropping the reference here also ends the recursion
    // through GravaClassificacaoPendente after one pass; the check below sets it again if answers
    // are still missing.
    if (controle == m_classificacaoPendente) m_classificacaoPendente = nullptr;
    db::Database& bd = prontBanco();
    {
        db::Query cps(&bd, prontTrans());
        cps.setSql(QStringLiteral("select FATURA from CPS1 where CODIGOCPS = :CPS"));
        cps.setParam(QStringLiteral("CPS"), m_cps);
        cps.open();
        // A missing attendance row counts as batch 0, that is, not billed.
        const int lote = cps.isEmpty() ? 0 : cps.field(0)->asInteger();
        if (lote != 0) {
            cps.close();
            ui::error(QStringLiteral("Impossivel Modificar/Excluir Classificação de Risco\rCPS em lote de fatura. Lote:") +
                      QString::number(lote));
            Alterou = false;
            // The typed change is discarded: the questionnaire shown is read again.
            LoadProntuario(GrupoPai, m_cps, false);
            throw db::Abort();
        }
    }
    const ProntResposta resposta = prontLeControle(controle);
    if (controle->property(prontPropObrig).toBool() && resposta.texto.trimmed().isEmpty()) {
        // Cleared before the warning opens: the message window takes the focus, and a FocusOut
        // arriving here again would otherwise repeat the check.
        Alterou = false;
        // The stored answer comes back into the control.
        for (const ProntLinha& l : prontLinhas(GrupoPai, m_cps, false))
            if (l.idPront == idPront) prontMostra(controle, l);
        ui::warning(QStringLiteral("A pergunta \"%1\" é de resposta obrigatória.")
                        .arg(controle->property(prontPropDescricao).toString()));
        throw db::Abort();
    }
    // The classification itself is given only once every mandatory question is answered.
    if (modoClassificacao() && !resposta.texto.trimmed().isEmpty() &&
        controle->property(prontPropDescricao).toString().trimmed().toUpper().startsWith(QLatin1String("CLASSIFICA")) &&
        !ConfereObrigatorias(idPront)) {
        // With the flag cleared, leaving the control again does not bring the warning back.
        Alterou = false;
        // The choice stays on screen, as the answers already given do; it is
        // written once the missing answers are there.
        m_classificacaoPendente = controle;
        throw db::Abort();
    }
    db::Query grava(&bd, prontTrans());
    // USER2 records who changed the answer, while USER1 keeps who created the row.
    grava.setSql(QStringLiteral("UPDATE PRONTUARIO SET PRONT_RESPOSTA = :RESPOSTA, ID_PRONT_RESP = :ID_PRONT_RESP, "
                                "USER2 = :USUARIO WHERE id_pront = :ID_PRONT"));
    const int usuario = Dados() ? regrascadastro::usuarioLogado(*Dados()) : 0;
    grava.setParam(QStringLiteral("RESPOSTA"), resposta.texto);
    // Text and key are written together. A null key for free text overwrites an earlier option's
    // key, which prontMostra would otherwise prefer over the new text.
    grava.setParam(QStringLiteral("ID_PRONT_RESP"), resposta.idResp);
    grava.setParam(QStringLiteral("USUARIO"), usuario > 0 ? QVariant(usuario) : QVariant());
    grava.setParam(QStringLiteral("ID_PRONT"), idPront);
    Alterou = false;
    grava.execSQL();
    // Each answer is committed on its own, so leaving the questionnaire needs no further save
    // step.
    prontTrans()->commitRetaining();
    // A classification answer reaches the attendance at once: the vital
    // signs and the colour are there when the questionnaire is left.
    if (modoClassificacao() && m_cps > 0)
        classificaLinha(controle->property(prontPropGrupo).toString(), controle->property(prontPropDescricao).toString(),
                        resposta.texto);
    // After any saved answer, a classification held back earlier is tried again. The check is
    // silent because the user has just answered something else.
    if (m_classificacaoPendente && obrigatoriasRespondidas(0, false)) GravaClassificacaoPendente();
}

// Sends the held-back control through the normal save. Alterou must be set first, as Edit1Exit
// returns at once without it.
void TFrProntuarios::GravaClassificacaoPendente()
{
    QWidget* pendente = m_classificacaoPendente;
    if (!pendente) return;
    Alterou = true;
    Edit1Exit(pendente);
}

// The form that tells the user: it warns about the first missing answer and moves to it.
bool TFrProntuarios::ConfereObrigatorias(int exceto) { return obrigatoriasRespondidas(exceto, true); }

// Goes through the panels in screen order and stops at the first mandatory row without a stored
// answer. exceto is the key of a row to overlook, such as the one about to be saved; avisa chooses
// between warning the user and just returning false.
bool TFrProntuarios::obrigatoriasRespondidas(int exceto, bool avisa)
{
    // A preview or an empty sheet has no stored answers to demand.
    if (m_previa || m_cps <= 0) return true;
    // What counts is what is stored: a default shown in a memo is no answer
    // until it is saved. A check box always answers (ticked or not).
    for (TCategoryPanel* p : paineis()) {
        // "Categoria12" gives group 12, the name set in MontaQuestionario.
        const int idGrupo = p->objectName().mid(QStringLiteral("Categoria").size()).toInt();
        for (const ProntLinha& l : prontLinhas(idGrupo, m_cps, false)) {
            if (!l.obrigatorio || l.tipo == QLatin1String("C") || !l.resposta.toString().trimmed().isEmpty() || l.idPront == exceto)
                continue;
            if (!controleDaPergunta(l.idPerg)) continue;   // a type with no control cannot be answered
            if (!avisa) return false;
            ui::warning(QStringLiteral("A pergunta \"%1\" é de resposta obrigatória.").arg(l.descricao));
            // Checking the title emits toggled, which opens the panel through
            // CategoryPanel1Expand. This comes before setFocus because a control in a hidden body
            // cannot take the focus.
            p->titulo()->setChecked(true);
            controleDaPergunta(l.idPerg)->setFocus();
            return false;
        }
    }
    return true;
}
