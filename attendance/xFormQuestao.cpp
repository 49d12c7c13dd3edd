/*
 * Shows one survey question as a modal dialog, stores the chosen answer and works out which
 * surveys a patient still has to answer. PerguntaEnquetes gets its list from Pendentes and, survey
 * by survey, sets the dialog's key fields, calls Prepara and runs the dialog, whose showEvent
 * wipes the input of an earlier showing. OKClick inserts and commits the row that later makes
 * Pendentes leave that survey out. Reads and writes share the SGBD() connection and its
 * TransFatura transaction.
 */
#include "attendance/xFormQuestao.h"

#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

std::function<int(TFormQuestao*)>& questaoExecuta()
{
    static std::function<int(TFormQuestao*)> f;
    return f;
}

}  // namespace

TFormQuestao::TFormQuestao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormQuestao"));
    setWindowTitle(QStringLiteral("Questionário"));
    setModal(true);
    setMinimumWidth(520);
    auto* raiz = new QVBoxLayout(this);
    Banner = new QLabel(QStringLiteral("Pesquisa de Opinião ao Cliente"), this);
    Banner->setObjectName(QStringLiteral("Banner"));
    QFont f = Banner->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    Banner->setFont(f);
    Banner->setAlignment(Qt::AlignCenter);
    raiz->addWidget(Banner);
    Pergunta = new QLabel(this);
    Pergunta->setObjectName(QStringLiteral("Pergunta"));
    Pergunta->setWordWrap(true);
    QFont fp = Pergunta->font();
    fp.setBold(true);
    Pergunta->setFont(fp);
    raiz->addWidget(Pergunta);
    rgResposta = new QGroupBox(QStringLiteral(" Resposta "), this);
    rgResposta->setObjectName(QStringLiteral("rgResposta"));
    m_linhas = new QVBoxLayout(rgResposta);
    m_grupo = new QButtonGroup(this);
    // idClicked comes from user clicks and not from setChecked, so the reset in showEvent does not
    // enable the buttons.
    connect(m_grupo, &QButtonGroup::idClicked, this, [this](int) { respostaEscolhida(); });
    raiz->addWidget(rgResposta);

    Identificacao = new QCheckBox(QStringLiteral("Identificação"), this);
    Identificacao->setObjectName(QStringLiteral("Identificacao"));
    raiz->addWidget(Identificacao);
    PainelIdentificacao = new QGroupBox(this);
    PainelIdentificacao->setObjectName(QStringLiteral("PainelIdentificacao"));
    auto* form = new QFormLayout(PainelIdentificacao);
    w_Nome = new QLineEdit(PainelIdentificacao);
    w_Nome->setObjectName(QStringLiteral("w_Nome"));
    w_Nome->setMaxLength(50);
    form->addRow(QStringLiteral("Nome"), w_Nome);
    w_Email = new QLineEdit(PainelIdentificacao);
    w_Email->setObjectName(QStringLiteral("w_Email"));
    w_Email->setMaxLength(60);
    form->addRow(QStringLiteral("E-mail"), w_Email);
    w_Complemento = new QPlainTextEdit(PainelIdentificacao);
    w_Complemento->setObjectName(QStringLiteral("w_Complemento"));
    w_Complemento->setMaximumHeight(50);
    form->addRow(QStringLiteral("Complemento"), w_Complemento);
    PainelIdentificacao->setVisible(false);
    raiz->addWidget(PainelIdentificacao);
    connect(Identificacao, &QCheckBox::toggled, PainelIdentificacao, &QWidget::setVisible);

    raiz->addWidget(new QLabel(QStringLiteral("Comentário (Opcional)"), this));
    w_Comentario = new QPlainTextEdit(this);
    w_Comentario->setObjectName(QStringLiteral("w_Comentario"));
    w_Comentario->setMaximumHeight(70);
    raiz->addWidget(w_Comentario);

    auto* barra = new QHBoxLayout;
    barra->addStretch();
    BotaoOK = new QPushButton(QStringLiteral("&OK"), this);
    BotaoOK->setObjectName(QStringLiteral("BotaoOK"));
    BotaoVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    BotaoVoltar->setObjectName(QStringLiteral("BotaoVoltar"));
    BotaoCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BotaoCancelar->setObjectName(QStringLiteral("BotaoCancelar"));
    for (QPushButton* b : {BotaoOK, BotaoVoltar, BotaoCancelar}) {
        // Push buttons in a dialog are auto-default; without this, Enter in a line edit would
        // press one of them.
        b->setAutoDefault(false);
        barra->addWidget(b);
    }
    raiz->addLayout(barra);
    connect(BotaoOK, &QPushButton::clicked, this, ui::guarded([this] { OKClick(); }));
    // "&Voltar" closes with OK and stores nothing: the survey comes again next time.
    connect(BotaoVoltar, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TFormQuestao::~TFormQuestao() = default;

// Replaces the question and rebuilds the radio buttons, because the same dialog can be prepared
// again for the next survey. The position in the list becomes the button id, so three answers get
// the ids 0, 1 and 2, and resposta() returns one of them.
void TFormQuestao::Prepara(const QString& pergunta, const QStringList& respostas)
{
    Pergunta->setText(pergunta);
    for (QRadioButton* r : Respostas) {
        // Leaves the group before it is deleted; deletion also drops it from the m_linhas layout.
        // Respostas is emptied after the loop, so showEvent has no dangling pointer to follow.
        m_grupo->removeButton(r);
        delete r;
    }
    Respostas.clear();
    for (int i = 0; i < respostas.size(); ++i) {
        auto* r = new QRadioButton(respostas[i], rgResposta);
        r->setObjectName(QStringLiteral("Resposta%1").arg(i));
        m_grupo->addButton(r, i);
        m_linhas->addWidget(r);
        Respostas << r;
    }
}

int TFormQuestao::resposta() const { return m_grupo->checkedId(); }

void TFormQuestao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Each showing starts without an answer, identification or comment.
    m_grupo->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, so exclusivity is off during this
    // loop and restored after it.
    for (QRadioButton* r : Respostas) r->setChecked(false);
    m_grupo->setExclusive(true);
    Identificacao->setChecked(false);
    w_Nome->clear();
    w_Email->clear();
    w_Complemento->clear();
    w_Comentario->clear();
    BotaoOK->setEnabled(false);
    BotaoVoltar->setEnabled(false);
    rgResposta->setFocus();
}

void TFormQuestao::respostaEscolhida()
{
    BotaoOK->setEnabled(resposta() >= 0);
    BotaoVoltar->setEnabled(true);
}

void TFormQuestao::OKClick()
{
    if (resposta() < 0) return;
    TSGBD* s = SGBD();
    // Empty text becomes a null QVariant, so optional fields left blank are stored as NULL and not
    // as empty strings.
    const auto texto = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    const qint64 indice = s->Fatura->nextValue(QStringLiteral("GEN_QUESTIONARIO"));
    db::Query q(s->Fatura, s->TransFatura);
    q.setSql(QStringLiteral("INSERT INTO QUESTIONARIO (INDICE, ENQUETE, USUARIO, RESPOSTA, DATA, USER1, OBSERVACAO, NOME, EMAIL, COMPLEMENTO, "
                            "QUESTAO, PREENCHIMENTO) VALUES (:INDICE, :ENQUETE, :USUARIO, :RESPOSTA, :DATA, :USER1, :OBSERVACAO, :NOME, "
                            ":EMAIL, :COMPLEMENTO, :QUESTAO, :PREENCHIMENTO)"));
    q.setParam(QStringLiteral("INDICE"), indice);
    q.setParam(QStringLiteral("ENQUETE"), Enquete);
    q.setParam(QStringLiteral("USUARIO"), Usuario);
    q.setParam(QStringLiteral("RESPOSTA"), resposta());
    // Today at midnight, which suits the whole-day comparison Pendentes makes on Q.DATA.
    q.setParam(QStringLiteral("DATA"), QDateTime(QDate::currentDate(), QTime(0, 0)));
    q.setParam(QStringLiteral("USER1"), Sessao().UsuarioEmUso.trimmed().toInt());
    q.setParam(QStringLiteral("OBSERVACAO"), texto(w_Comentario->toPlainText()));
    // What was typed is kept even when "Identificação" was unticked again.
    q.setParam(QStringLiteral("NOME"), texto(w_Nome->text().left(50)));
    q.setParam(QStringLiteral("EMAIL"), texto(w_Email->text().left(60)));
    q.setParam(QStringLiteral("COMPLEMENTO"), texto(w_Complemento->toPlainText()));
    // The answer's own number: a generator's current value belongs to
    // whichever station drew last.
    q.setParam(QStringLiteral("QUESTAO"), indice);
    // left(10) drops whatever follows the date, such as a time. Text that is not dd/MM/yyyy gives
    // an invalid date, and PREENCHIMENTO is then stored as NULL.
    const QDate data = QDate::fromString(DataOpi.left(10), QStringLiteral("dd/MM/yyyy"));
    q.setParam(QStringLiteral("PREENCHIMENTO"), data.isValid() ? QVariant(QDateTime(data, QTime(0, 0))) : QVariant());
    q.execSQL();
    // The retaining commit makes the row permanent while the shared transaction stays usable. The
    // dialog closes after it, so a throw here or in the insert leaves the dialog open.
    s->TransFatura->commitRetaining();
    done(QDialog::Accepted);
}

namespace questionario {

// NOT EXISTS filters by earlier answers. With FREQUENCIA 30 and today 31 March the limit is 1
// March: a row dated 2 March still holds the survey back, one dated 1 March does not, as the
// comparison is strict. With FREQUENCIA null or zero, one row of any date is enough.
QList<Enquete> Pendentes(int paciente, const QDate& dataAtendimento)
{
    TSGBD* s = SGBD();
    db::Query q(s->Fatura, s->TransFatura);
    q.setSql(QStringList{
        QStringLiteral("SELECT E.INDICE, E.TITULO, E.NIVEL1, E.NIVEL2, E.NIVEL3, E.NIVEL4, E.NIVEL5, E.NIVEL6, E.NIVEL7, E.NIVEL8, E.NIVEL9, "
                       "E.NIVEL10 FROM ENQUETE E"),
        QStringLiteral("WHERE E.VALIDADE >= CURRENT_TIMESTAMP AND E.PUBLICO = 'Paciente'"),
        QStringLiteral("AND (E.DATA IS NULL OR E.DATA < :DIASEGUINTE)"),
        QStringLiteral("AND NOT EXISTS (SELECT 1 FROM QUESTIONARIO Q WHERE Q.ENQUETE = E.INDICE AND Q.USUARIO = :PACIENTE"),
        QStringLiteral("  AND (COALESCE(E.FREQUENCIA, 0) <= 0 OR Q.DATA > DATEADD(-E.FREQUENCIA DAY TO CURRENT_DATE)))"),
        QStringLiteral("ORDER BY E.ORDEM, E.INDICE")});
    q.setParam(QStringLiteral("PACIENTE"), paciente);
    // Midnight of the next day with a strict "less than": an attendance on 10 May admits a survey
    // dated 10 May 18:30 but not 11 May 00:00.
    q.setParam(QStringLiteral("DIASEGUINTE"), QDateTime(dataAtendimento.addDays(1), QTime(0, 0)));
    q.open();
    QList<Enquete> r;
    for (; !q.eof(); q.next()) {
        Enquete e;
        e.indice = q.field(0)->asInteger();
        e.titulo = q.field(1)->asString().trimmed();
        // Levels 1 and 2 always; 3 to 10 when filled.
        for (int n = 1; n <= 10; ++n) {
            // Columns 0 and 1 hold the key and the title, so level n sits at 1 + n: level 1 in
            // column 2, level 10 in column 11.
            const db::Field* f = q.field(1 + n);
            if (n > 2 && f->isNull()) continue;
            e.respostas << f->asString().trimmed();
        }
        r << e;
    }
    return r;
}

// The list is read once, before the first dialog, so rows stored during the loop do not change it.
// Surveys answered before a later one is cancelled keep their committed rows, and the next call
// asks what is still pending.
bool PerguntaEnquetes(QWidget* dono, int paciente, const QDate& dataAtendimento)
{
    // Without a patient there is nobody to ask; true lets the caller go on.
    if (paciente <= 0) return true;
    for (const Enquete& e : Pendentes(paciente, dataAtendimento)) {
        TFormQuestao* d = ui::dialogoProprio<TFormQuestao>(dono);
        d->Enquete = e.indice;
        d->Usuario = paciente;
        d->DataOpi = dataAtendimento.toString(QStringLiteral("dd/MM/yyyy"));
        d->Prepara(e.titulo, e.respostas);
        // A replacement must return a QDialog result code, as exec() does. Voltar gives Accepted
        // too, so it passes the check below without a stored row.
        const int r = questaoExecuta() ? questaoExecuta()(d) : d->exec();
        if (r != QDialog::Accepted) {
            ui::warning(QStringLiteral("É Obrigatório o Preenchimento do Questionário..."));
            return false;
        }
    }
    return true;
}

// Passing an empty function brings exec() back.
void setExecutaDialogo(std::function<int(TFormQuestao*)> executa) { questaoExecuta() = std::move(executa); }

}  // namespace questionario
