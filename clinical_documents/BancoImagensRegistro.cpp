// The image bank's record side: the state of the list and its buttons, the
// observations of a document, sorting by a column, the side buttons
// (expanded picture, full screen, previous and next, authorship) and the
// menu of document kinds.
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <iterator>

#include "clinical_documents/BancoImagens.h"
#include "data/DadosAtendimento.h"
#include "data/UtilJanelas.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_BancoImagens.h"

namespace {

// The columns of the list a title click sorts by, in the grid's order.
const char* const kBancoRegistroOrdem[] = {"IMAGENS.NUMERO", "IMAGENS.NOME", "IMAGENS.DATA"};

// Kinds filed under the patient: the menu sends them to IDENTIDADEFRENTE1Click, which sets the
// owner after choosing the kind. A text added here gets that treatment without further code.
const char* const kBancoRegistroIdentidade[] = {"IDENTIDADE + CONVENIO (FRENTE)", "IDENTIDADE + CONVENIO (VERSO)", "IDENTIDADE FRENTE",
                                                "IDENTIDADE VERSO"};
// Kinds that keep the ordinary owner: the menu sends them to IDENTIDADECONVENIOFRENTE1Click, which
// goes straight on to ArquivoClick. The table an entry stands in therefore decides both its owner
// and what happens after the choice.
const char* const kBancoRegistroOutros[] = {"CONTA MEDICA", "SOLICITACAO MEDICA", "AUTORIZACAO", "GUIA DO CONVENIO", "NOTA FISCAL",
                                            "FOLHA DE SALA", "LAUDOS", "CONTROLE DE FISIOTERAPIA", "GUIA TISS",
                                            "COMPROVANTE PAGAMENTO", "ELEGIBILIDADE"};

// True while a change is pending, whether on a new row or an existing one. Posting, cancelling,
// sorting and the button states all rest on this one test.
bool bancoRegistroEditando(const db::Query* ds) { return ds->state() == db::State::Edit || ds->state() == db::State::Insert; }

}  // namespace

// Takes out only the first ampersand, so a menu text can be passed on as a document kind without
// its accelerator mark. "&Laudo" gives "Laudo", while "A && B" loses one of the two and gives "A &
// B".
QString TBancoImagens::SemAcelerador(const QString& caption)
{
    const int i = caption.indexOf(u'&');
    return i < 0 ? caption : caption.left(i) + caption.mid(i + 1);
}

// Sets up the dataset's statements and handlers before it builds the controls bound to it, then
// connects them and fills the kinds menu. PopupMenu1, DBGrid4, PageControl1 and DataSource must
// already exist when this runs.
void TBancoImagens::iniciaRegistro()
{
    // IMAGEM and EXTENSAO are not in this statement, so posting an edited row leaves the stored
    // picture as it is. The row is found by the NUMERO it had before the edit.
    Imag->setModifySql(QStringLiteral("UPDATE IMAGENS SET NOME = :NOME, DESCRICAO = :DESCRICAO, SELECIONADO = :SELECIONADO, "
                                      "USER2 = :USER2, DATA2 = :DATA2 WHERE NUMERO = :OLD_NUMERO"));
    Imag->setRefreshSql(QStringLiteral("SELECT * FROM IMAGENS WHERE NUMERO = :NUMERO"));
    // Stamps the user and time as soon as an edit begins, so the post that follows carries them
    // through USER2 and DATA2 of the statement above. Code that updates the table with its own SQL
    // bypasses this and must set both itself.
    Imag->afterEdit = [](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("USER2"))->setValue(usuarioAtual());
        ds.fieldByName(QStringLiteral("DATA2"))->setValue(QDateTime::currentDateTime());
    };
    Imag->beforePost = [](db::DataSet& ds) {
        db::Field* nome = ds.fieldByName(QStringLiteral("NOME"));
        // A null name stays null instead of turning into an empty text.
        if (!nome->isNull()) nome->setValue(nome->asString().toUpper());
    };
    // An observation is stored at once, on the image database's own transaction.
    db::chain(Imag->afterPost, [](db::DataSet& ds) {
        // Commits only when the post has really brought the dataset back to browsing. The
        // retaining commit makes the change permanent and keeps the transaction's context, so the
        // list can stay open.
        if (ds.state() != db::State::Browse) return;
        ds.transaction()->commitRetaining();
    });

    // The observations page: the document's notes as plain text.
    auto* obs = new QWidget;
    obs->setObjectName(QStringLiteral("TabObs"));
    auto* ol = new QVBoxLayout(obs);
    auto* titulo = new QLabel(QStringLiteral("Observações sobre o Documento"), obs);
    titulo->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    ol->addWidget(titulo);
    DBRichEdit4 = new ui::DBRichEdit(obs);
    DBRichEdit4->setObjectName(QStringLiteral("DBRichEdit4"));
    // The notes control gets a data source of its own on the same dataset. Its state changes are
    // connected below as well, so an edit that starts in the notes also updates the buttons.
    auto* fonteObs = new db::DataSource(Imag, this);
    DBRichEdit4->setDataSource(fonteObs);
    DBRichEdit4->setPlainField(true);
    DBRichEdit4->setDataField(QStringLiteral("DESCRICAO"));
    ol->addWidget(DBRichEdit4, 1);
    PageControl1->addTab(obs, QStringLiteral("Observações"));

    // The record buttons and the state.
    auto* linha = new QHBoxLayout;
    Estado = new QLabel(this);
    Estado->setObjectName(QStringLiteral("Estado"));
    Confirmar = new QPushButton(QStringLiteral("Gravar Imagem"), this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    NaoConfirmar = new QPushButton(QStringLiteral("Cancelar Imagem"), this);
    NaoConfirmar->setObjectName(QStringLiteral("NaoConfirmar"));
    // Makes one side button, adds it to the row at once and returns it, so the order of the calls
    // below is the order on screen.
    const auto lado = [this, linha](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolTip(dica);
        linha->addWidget(b);
        return b;
    };
    SpeedButton4 = lado("SpeedButton4", QStringLiteral("<"), QStringLiteral("Registro Anterior"));
    SpeedButton5 = lado("SpeedButton5", QStringLiteral(">"), QStringLiteral("Registros Posterior"));
    SpeedButton23 = lado("SpeedButton23", QStringLiteral("Expandir"), QStringLiteral("Expandir Imagem/Imagem Normal"));
    SpeedButton3 = lado("SpeedButton3", QStringLiteral("Tela Cheia"), QStringLiteral("Tela Cheia"));
    SpeedButton22 = lado("SpeedButton22", QStringLiteral("Auditoria"), QStringLiteral("Auditoria de Procedimento Conta"));
    linha->addStretch(1);
    linha->addWidget(Estado);
    linha->addWidget(Confirmar);
    linha->addWidget(NaoConfirmar);
    m_ui->layoutBanco->addLayout(linha);

    connect(Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { NaoConfirmarClick(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton4Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton5Click(); }));
    connect(SpeedButton23, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton23Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton3Click(); }));
    connect(SpeedButton22, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton22Click(); }));
    connect(DataSource, &db::DataSource::stateChanged, this, [this] { xImagensStateChange(); });
    connect(fonteObs, &db::DataSource::stateChanged, this, [this] { xImagensStateChange(); });
    // The header passes the clicked column's index, which DBGrid4TitleClick uses as a position in
    // kBancoRegistroOrdem. The grid's columns and that table must therefore stay in the same
    // order.
    connect(DBGrid4->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::runGuarded([this, coluna] { DBGrid4TitleClick(coluna); }); });

    // The kinds of document, after the photo and the free name.
    PopupMenu1->addSeparator();
    for (const char* t : kBancoRegistroIdentidade) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(t));
        a->setCheckable(true);
        // The text is read from the action at the moment of the click, not copied when the menu is
        // built.
        connect(a, &QAction::triggered, this, ui::guarded([this, a] { IDENTIDADEFRENTE1Click(a->text()); }));
    }
    for (const char* t : kBancoRegistroOutros) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(t));
        connect(a, &QAction::triggered, this, ui::guarded([this, a] { IDENTIDADECONVENIOFRENTE1Click(a->text()); }));
    }
    // Takes the same path as the kinds of kBancoRegistroOutros.
    QAction* relatorio = PopupMenu1->addAction(QStringLiteral("RELATORIO"));
    connect(relatorio, &QAction::triggered, this, ui::guarded([this, relatorio] { IDENTIDADECONVENIOFRENTE1Click(relatorio->text()); }));
    // Gives the buttons and the label their first state, without waiting for the dataset to report
    // a change.
    xImagensStateChange();
}

// Works out every button from the dataset's present state and keeps nothing between calls, so it
// can run at any time and more than once for the same change.
void TBancoImagens::xImagensStateChange()
{
    const db::State st = Imag->active() ? Imag->state() : db::State::Inactive;
    const bool editando = bancoRegistroEditando(Imag);
    Confirmar->setEnabled(editando);
    NaoConfirmar->setEnabled(editando);
    // Moving to another row or hiding the notes is blocked while a change is pending; the user has
    // to store or cancel it first.
    for (QToolButton* b : {SpeedButton3, SpeedButton4, SpeedButton5}) b->setEnabled(!editando);
    // Expanding changes only how a document is shown.
    SpeedButton23->setEnabled(!editando && Imag->active() && !Imag->isEmpty());
    // The authorship needs a stored row at rest, so an open but empty list disables it too.
    SpeedButton22->setEnabled(st == db::State::Browse && !Imag->isEmpty());
    Estado->setText(st == db::State::Insert ? QStringLiteral("Incluindo...")
                    : st == db::State::Edit ? QStringLiteral("Editando...")
                    : st == db::State::Browse ? QStringLiteral("Navegando...")
                                              : QString());
}

void TBancoImagens::ConfirmarClick()
{
    if (!bancoRegistroEditando(Imag)) return;
    // The notes control hands over its text before the post; in the other order the row could be
    // written without the last words typed.
    DBRichEdit4->commit();
    Imag->post();
}

void TBancoImagens::NaoConfirmarClick()
{
    if (!bancoRegistroEditando(Imag)) return;
    // The notes control drops its own text first, so it holds nothing unsaved when the dataset
    // returns to the stored row.
    DBRichEdit4->reset();
    Imag->cancel();
}

// Sorts the list by the clicked column and turns the direction round at each click, whichever
// column it is. Nothing happens while a change is pending, because closing the dataset would lose
// it, nor for a column beyond the table.
void TBancoImagens::DBGrid4TitleClick(int coluna)
{
    if (!Imag->active() || coluna < 0 || coluna >= int(std::size(kBancoRegistroOrdem)) || bancoRegistroEditando(Imag)) return;
    // Only names of the program reach the ORDER BY; the owner stays bound.
    const QStringList sql = Imag->sql();
    const QString direcao = sql.value(3).trimmed().compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DESC")
                                                                                                              : QStringLiteral("ASC");
    Imag->close();
    Imag->setSqlLine(2, QStringLiteral("ORDER BY ") + QLatin1String(kBancoRegistroOrdem[coluna]));
    Imag->setSqlLine(3, direcao);
    Imag->setParam(QStringLiteral("tipo"), m_tipo);
    Imag->open();
    mostraAtual();
}

void TBancoImagens::SpeedButton4Click()
{
    if (Imag->active()) Imag->prior();
}

void TBancoImagens::SpeedButton5Click()
{
    if (Imag->active()) Imag->next();
}

void TBancoImagens::SpeedButton23Click()
{
    // The flag outlives the row: later pictures are shown in the same way until the next click.
    // mostraAtual draws the current one again under the new setting.
    m_expandida = !m_expandida;
    Imagem->setScaledContents(m_expandida);
    mostraAtual();
}

void TBancoImagens::SpeedButton3Click()
{
    // The grid's own hidden flag serves as the memory of the mode: hidden means full screen is on
    // and this click brings everything back. isHidden ignores hidden parents, so a frame on an
    // inactive tab still answers correctly.
    const bool mostra = DBGrid4->isHidden();
    DBGrid4->setVisible(mostra);
    DBRichEdit4->setVisible(mostra);
    for (QWidget* w : {static_cast<QWidget*>(Scanner), static_cast<QWidget*>(BotaoCamera), static_cast<QWidget*>(Arquivo),
                       static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(Documento)})
        w->setVisible(mostra);
}

void TBancoImagens::SpeedButton22Click()
{
    if (!Imag->active() || Imag->isEmpty()) return;
    // A null user or date is shown as an empty text.
    const auto t = [this](const char* c) {
        db::Field* f = Imag->fieldByName(QLatin1String(c));
        return f->isNull() ? QString() : f->asString();
    };
    MostraAuditoria(t("USER1"), t("USER2"), t("DATA1"), t("DATA2"), QString(), QString(), QString(), QString());
}

void TBancoImagens::IDENTIDADEFRENTE1Click(const QString& caption)
{
    // The patient is read before the kind is chosen; 0 stands for no open patient record, and then
    // the owner is not redirected below.
    const int paciente = DadosAtendimento()->CPS1 && DadosAtendimento()->CPS1->active() && !DadosAtendimento()->CPS1->isEmpty()
                             ? DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger()
                             : 0;
    escolheDocumento(SemAcelerador(caption));
    // Identity documents belong to the patient, whatever owner the list shows.
    if (paciente > 0) m_tipoGravacao = QStringLiteral("paciente") + QString::number(paciente);
}

void TBancoImagens::IDENTIDADECONVENIOFRENTE1Click(const QString& caption)
{
    // Drops the patient owner that an earlier identity choice may have left, so this document is
    // not filed under it. It must happen before ArquivoClick.
    m_tipoGravacao.clear();
    escolheDocumento(SemAcelerador(caption));
    ArquivoClick();
}
