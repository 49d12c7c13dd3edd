/*
 * Runs the dialog where a prescription's requests for non-standard medicines are listed, written,
 * searched and printed. The constructor binds one data set over PRODNPADRAO to the editors through
 * a data source, whose signals drive botoes, so the buttons follow the record state. The list is
 * loaded through reabre, which reads two shared values, NumeroPrescricao and m_busca; both must be
 * set before it runs. Saves and deletions are committed at once by the data set's handlers.
 * Search, navigation and printing work only while the data set is browsing, so a request being
 * typed is not disturbed.
 */
#include "pharmacy/ProdNPadrao.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QSignalBlocker>
#include <QtCore/QVariant>
#include <QtGui/QTextCursor>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <optional>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Navegacao.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "pharmacy/SoliciMedic.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "ui_ProdNPadrao.h"

namespace {

// The columns a request is written with, in the table's names.
const char* const kProdNPadraoColunas[] = {"PRESCRICAO", "NOMEGEN", "NOMECOM", "FFARM",   "DOSAGEM",       "ACAO",    "INDICACAO", "POSOLOGIA",
                                           "DURACAOTRAT", "JUSTIFICATICA", "PARECER", "USER1", "USER2", "DATAHORA", "USUARIO"};

// A memo keeps no more than its column holds.
void prodNPadraoLimita(ui::DBRichEdit* memo, int maximo)
{
    // Typing and pasting both end here: a 450-character paste into a memo of 400 keeps its first
    // 400. The signal blocker stops setPlainText from raising textChanged and re-entering this
    // lambda. setPlainText also sends the cursor to the start, so it is put back at the end for
    // typing to go on.
    QObject::connect(memo, &QTextEdit::textChanged, memo, [memo, maximo] {
        const QString t = memo->toPlainText();
        if (t.size() <= maximo) return;
        const QSignalBlocker b(memo);
        memo->setPlainText(t.left(maximo));
        QTextCursor c = memo->textCursor();
        c.movePosition(QTextCursor::End);
        memo->setTextCursor(c);
    });
}

}  // namespace

TProdNPadrao::TProdNPadrao(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TProdNPadrao>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ProdNPadraoJanela"));
    // Above the prescription, with only the system menu in its title bar.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Ui::TProdNPadrao& u = *m_ui;
    DBEdit2 = u.DBEdit2;
    DBMemo1 = u.DBMemo1;
    DBMemo2 = u.DBMemo2;
    Incluir = u.Incluir;
    Alterar = u.Alterar;
    Excluir = u.Excluir;
    Confirmar = u.Confirmar;
    NaoConfirmar = u.NaoConfirmar;
    Imprimir = u.Imprimir;
    Button1 = u.Button1;
    Button2 = u.Button2;
    Button3 = u.Button3;
    Button4 = u.Button4;
    BotaoNome = u.BotaoNome;
    CheckBox1 = u.CheckBox1;
    Estado = u.Estado;

    TSGBD& s = *SGBD();
    ProdNPadrao = new db::DataSet(s.Fatura, s.TransFatura, this);
    ProdNPadrao->setObjectName(QStringLiteral("ProdNPadrao"));
    ProdNPadrao->setSql(QStringList{QStringLiteral("select * from ProdNPadrao"), QStringLiteral("where PRESCRICAO = :PRESCRICAO"),
                                    QStringLiteral("order by indice"), QStringLiteral("DESC")});
    ProdNPadrao->keyFields = QStringLiteral("INDICE");
    QStringList colunas, valores, pares;
    // One pass builds the three lists, so the insert and the update cannot drift apart. For
    // DOSAGEM it adds "DOSAGEM", ":DOSAGEM" and "DOSAGEM = :DOSAGEM". INDICE is left out of the
    // array: the insert names it by itself and the update only uses it to find the row.
    for (const char* c : kProdNPadraoColunas) {
        colunas << QLatin1String(c);
        valores << QLatin1Char(':') + QLatin1String(c);
        pares << QLatin1String(c) + QStringLiteral(" = :") + QLatin1String(c);
    }
    ProdNPadrao->setInsertSql(QStringLiteral("INSERT INTO PRODNPADRAO (INDICE, %1) VALUES (:INDICE, %2)").arg(colunas.join(QStringLiteral(", ")),
                                                                                                           valores.join(QStringLiteral(", "))));
    ProdNPadrao->setModifySql(QStringLiteral("UPDATE PRODNPADRAO SET %1 WHERE INDICE = :OLD_INDICE").arg(pares.join(QStringLiteral(", "))));
    ProdNPadrao->setDeleteSql(QStringLiteral("DELETE FROM PRODNPADRAO WHERE INDICE = :OLD_INDICE"));
    ProdNPadrao->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PRODNPADRAO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // NumeroPrescricao is read when the record is created, not when the handler is set, so a new
    // request takes the prescription last given to abre. A user code that is not a number becomes
    // 0.
    ProdNPadrao->onNewRecord = [this](db::DataSet& ds) {
        // The number shown until the save draws it.
        regra::poe(&ds, "INDICE", ProximoCodigo(QStringLiteral("GEN_PRODNPADRAO"), SGBD()->Fatura, SGBD()->TransFatura));
        regra::poe(&ds, "PRESCRICAO", NumeroPrescricao);
        regra::poe(&ds, "DATAHORA", QDateTime::currentDateTime());
        regra::poe(&ds, "USUARIO", Sessao().UsuarioEmUso.trimmed().toInt());
    };
    // Who wrote the request, then who changed it last.
    ProdNPadrao->beforePost = [](db::DataSet& ds) {
        const int usuario = Sessao().UsuarioEmUso.trimmed().toInt();
        // A first save by user 7 puts 7 in USER1; a later one by user 12 puts 12 in USER2, and
        // USER1 stays. Zero counts as nobody, so a row holding 0 gets its USER1 at the next save.
        if (ds.fieldByName(QStringLiteral("USER1"))->isNull() || ds.fieldByName(QStringLiteral("USER1"))->asInteger() == 0)
            regra::poe(&ds, "USER1", usuario);
        else
            regra::poe(&ds, "USER2", usuario);
    };
    const auto guarda = [](db::DataSet& ds) {
        // The bookmark is taken before the close, since the position is lost with the rows.
        // Committing and reading again shows the row as the database stored it and in its sorted
        // place, and then the cursor returns to it.
        const db::Bookmark b = ds.bookmark();
        SGBD()->TransFatura->commitRetaining();
        ds.close();
        ds.open();
        ds.gotoBookmark(b);
    };
    ProdNPadrao->afterPost = guarda;
    ProdNPadrao->afterDelete = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };

    xProdNPadrao = new db::DataSource(ProdNPadrao, this);
    const struct {
        ui::DBEdit* e;
        const char* campo;
    } edicoes[] = {{u.DBEdit1, "INDICE"}, {u.DBEdit2, "NOMEGEN"},   {u.DBEdit3, "NOMECOM"},   {u.DBEdit4, "FFARM"},
                   {u.DBEdit5, "DOSAGEM"}, {u.DBEdit6, "ACAO"},      {u.DBEdit7, "INDICACAO"}, {u.DBEdit8, "POSOLOGIA"},
                   {u.DBEdit9, "DURACAOTRAT"}};
    for (const auto& e : edicoes) {
        e.e->setDataSource(xProdNPadrao);
        e.e->setDataField(QLatin1String(e.campo));
    }
    DBMemo1->setPlainField(true);
    DBMemo1->setDataSource(xProdNPadrao);
    DBMemo1->setDataField(QStringLiteral("JUSTIFICATICA"));
    prodNPadraoLimita(DBMemo1, 400);
    // The pharmacist's opinion is typed elsewhere; here it is only shown.
    DBMemo2->setPlainField(true);
    DBMemo2->setDataSource(xProdNPadrao);
    DBMemo2->setDataField(QStringLiteral("PARECER"));
    DBMemo2->setReadOnly(true);

    estado = new ui::RecordWindow(this, xProdNPadrao);
    estado->setButtons(Incluir, Alterar, Excluir, Confirmar, NaoConfirmar);
    estado->setStatusLabel(Estado);
    LigaDireitos(*estado);
    // Both signals lead to botoes because a change of state and a move to another record can each
    // change what is allowed. The test skips a source that no longer has a data set, which botoes
    // would otherwise go on to use.
    connect(xProdNPadrao, &db::DataSource::stateChanged, this, [this] {
        if (xProdNPadrao->dataSet()) botoes();
    });
    connect(xProdNPadrao, &db::DataSource::recordChanged, this, [this] {
        if (xProdNPadrao->dataSet()) botoes();
    });
    // The cursor goes to the generic name to type.
    for (QPushButton* b : {Incluir, Alterar})
        connect(b, &QPushButton::clicked, this, [this] {
            // If the click did not start an insert or an edit, the state is still Browse and the
            // focus stays where it was.
            if (ProdNPadrao->state() != db::State::Browse) DBEdit2->setFocus();
        });
    connect(Imprimir, &QPushButton::clicked, this, ui::guarded([this] { ImprimirClick(); }));
    connect(BotaoNome, &QPushButton::clicked, this, ui::guarded([this] { BotaoNomeClick(); }));
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, ui::guarded([this] { BotaoNomeClick(); }));
    const QPushButton* nav[] = {Button1, Button2, Button3, Button4};
    // The button's position in the array is the code Navega expects: Button1 sends 0, the oldest,
    // and Button4 sends 3, the newest. Reordering the array changes what the buttons do.
    for (int i = 0; i < 4; ++i) connect(nav[i], &QPushButton::clicked, this, ui::guarded([this, i] { Navega(i); }));
}

TProdNPadrao::~TProdNPadrao()
{
    // The data source is a child, deleted by the QObject base after this class's own members are
    // gone. Cutting its signals here keeps a late state change from calling botoes on a
    // half-destroyed dialog.
    if (xProdNPadrao) xProdNPadrao->disconnect(this);
}

// Loads the list for the current NumeroPrescricao and m_busca. With m_busca at 42 the where asks
// for both the prescription and INDICE 42, so a number belonging to another prescription gives an
// empty list. posiciona runs once the rows are open and before the buttons are set, so they
// reflect the record it chose.
void TProdNPadrao::reabre(const std::function<void()>& posiciona)
{
    ProdNPadrao->close();
    ProdNPadrao->sql()[1] = m_busca > 0 ? QStringLiteral("where PRESCRICAO = :PRESCRICAO AND INDICE = :INDICE") : QStringLiteral("where PRESCRICAO = :PRESCRICAO");
    ProdNPadrao->setParam(QStringLiteral("PRESCRICAO"), NumeroPrescricao);
    // The INDICE parameter exists only in the longer where, so it is set under the same condition
    // that wrote it.
    if (m_busca > 0) ProdNPadrao->setParam(QStringLiteral("INDICE"), m_busca);
    ProdNPadrao->open();
    posiciona();
    botoes();
}

void TProdNPadrao::abre(int numero)
{
    NumeroPrescricao = numero;
    m_busca = 0;
    reabre([] {});
}

void TProdNPadrao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Shown again: the whole prescription, unless a request is being written.
    if (ProdNPadrao->active() && ProdNPadrao->state() != db::State::Browse) return;
    // Showing the window again ends an earlier search. runGuarded is used because Qt does not
    // allow an exception to leave an event handler.
    m_busca = 0;
    ui::runGuarded([this] { reabre([] {}); });
}

void TProdNPadrao::botoes()
{
    // A closed data set counts as not browsing, which turns off navigation and printing. Printing
    // also needs the INCLUIR right, the same one ImprimirClick demands, and a record to print.
    const bool aberto = ProdNPadrao->active();
    const bool navegando = aberto && ProdNPadrao->state() == db::State::Browse;
    const bool incluir = DireitoNaJanela(this, "INCLUIR");
    estado->setAllowed(incluir, DireitoNaJanela(this, "ALTERAR"), DireitoNaJanela(this, "EXCLUIR"));
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) b->setEnabled(navegando);
    Imprimir->setEnabled(navegando && incluir && !ProdNPadrao->isEmpty());
}

// With requests 30, 20 and 10 listed in that order and 20 on screen, 0 and 1 go to 10, while 2 and
// any other value go to 30.
void TProdNPadrao::Navega(int tipo)
{
    if (!ProdNPadrao->active() || ProdNPadrao->state() != db::State::Browse) return;
    // The list is newest first: the oldest request is its last row.
    switch (tipo) {
    case 0:
        ProdNPadrao->last();
        break;
    case 1:
        ProdNPadrao->next();
        break;
    case 2:
        ProdNPadrao->prior();
        break;
    default:
        ProdNPadrao->first();
    }
}

void TProdNPadrao::BotaoNomeClick()
{
    // The search leaves the request on screen: a new one is saved first.
    if (!ui::requireSaved(ProdNPadrao, QStringLiteral("a solicitação"), QStringLiteral("buscar outra pelo código"))) return;
    if (ProdNPadrao->active() && ProdNPadrao->state() != db::State::Browse) return;
    const std::optional<QString> texto = ui::inputBox(QStringLiteral("Código"), QStringLiteral("Digite o Código"));
    if (!texto || texto->trimmed().isEmpty()) return;
    bool ok = false;
    // Text such as "abc", a number too large for an int, zero and negatives all end as -1. They
    // are refused before reabre, so the list on screen stays, and m_busca returns to 0 so that -1
    // is not left behind.
    const int n = texto->trimmed().toInt(&ok);
    // The number is looked for among the requests of this prescription.
    m_busca = ok && n > 0 ? n : -1;
    if (m_busca < 0) {
        ui::information(QStringLiteral("Código inválido."));
        m_busca = 0;
        return;
    }
    reabre([] {});
}

void TProdNPadrao::ImprimirClick()
{
    ExigeDireito(this, "INCLUIR");
    if (!ProdNPadrao->active() || ProdNPadrao->state() != db::State::Browse || ProdNPadrao->isEmpty()) return;
    // Built once and reused by later prints. When saida is set it receives the document in place
    // of the printer and the preview, along with the state of the check box.
    if (!SoliciMedic) SoliciMedic = new TSoliciMedic(this);
    const report::Document doc = SoliciMedic->Documento(ProdNPadrao->fieldByName(QStringLiteral("INDICE"))->asInteger());
    const bool direto = CheckBox1->isChecked();
    if (saida)
        saida(doc, direto);
    else if (direto)
        report::print(doc, report::PrintOptions());
    else
        report::preview(doc, this);
}

void TProdNPadrao::done(int r)
{
    // QDialog sends accept, reject and the title bar's close button through done, so one cancel
    // here covers them. It must come before the base call, while the dialog is still open.
    if (ProdNPadrao->active() && ProdNPadrao->state() != db::State::Browse) ui::runGuarded([this] { ProdNPadrao->cancel(); });
    QDialog::done(r);
}
