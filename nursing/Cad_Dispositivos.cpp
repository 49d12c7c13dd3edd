/*
 * Maintains the DISPOSITIVOS table through a grid, a text field for the recommendations and four
 * buttons. All of them work on the Dispositivo dataset, the controls through xDispositivo. User
 * rights, authorship stamps and commits hang on the dataset's events, so they also apply to
 * changes begun in the grid. RecordWindow keeps the buttons in step with the record's state, while
 * the click methods here do the work. Each showing of the window rereads the table unless a record
 * is being edited.
 */
#include "nursing/Cad_Dispositivos.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Navegacao.h"
#include "data/U_SGBD.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"

TCad_Dispositivos::TCad_Dispositivos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Cad_Dispositivos"));
    setWindowTitle(QStringLiteral("Dispositivos"));
    TSGBD& s = *SGBD();
    Dispositivo = new db::DataSet(s.Fatura, s.TransFatura, this);
    Dispositivo->setObjectName(QStringLiteral("Dispositivo"));
    Dispositivo->setSql(QStringLiteral("SELECT * FROM DISPOSITIVOS ORDER BY INDICE"));
    registro::comandos(Dispositivo, QStringLiteral("DISPOSITIVOS"), QStringLiteral("INDICE"),
                       {QStringLiteral("INDICE"), QStringLiteral("DISPOSITIVO"), QStringLiteral("TROCA"), QStringLiteral("RECOMENDACOES"),
                        QStringLiteral("USER1"), QStringLiteral("USER2"), QStringLiteral("DATAUSER1"), QStringLiteral("DATAUSER2"),
                        QStringLiteral("IP"), QStringLiteral("IP1"), QStringLiteral("VERSAO"), QStringLiteral("VERSAO1")});
    Dispositivo->keyFields = QStringLiteral("INDICE");
    // The key is drawn from the generator at post time, so an inclusion that is cancelled uses up
    // no number. This is why INDICE is read-only below.
    Dispositivo->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_DISPOSITIVOS"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    Dispositivo->addField(QStringLiteral("INDICE"))->readOnly = true;
    Dispositivo->addField(QStringLiteral("DISPOSITIVO"))->required = true;
    // The rights are checked on the dataset as well as in the click methods, because the editable
    // grid can start a change without any button.
    Dispositivo->beforeInsert = [this](db::DataSet&) { ExigeDireito(this, "INCLUIR"); };
    Dispositivo->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    Dispositivo->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    // Who wrote and changed the row, and from where.
    Dispositivo->beforePost = [this](db::DataSet& ds) {
        // Comes before the stamps, so a refused post leaves the authorship fields as they were.
        ExigeDireitoDeGravar(this, ds);
        // Picks the set of fields to stamp: an inclusion fills USER1, DATAUSER1, IP and VERSAO,
        // and a later change fills USER2, DATAUSER2, IP1 and VERSAO1. The creator's data therefore
        // survives every edit, while the second set holds only the latest change.
        const bool novo = ds.state() == db::State::Insert;
        regra::poe(&ds, novo ? "USER1" : "USER2", registro::usuario());
        regra::poe(&ds, novo ? "DATAUSER1" : "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, novo ? "IP" : "IP1", registro::ipEstacao());
        regra::poe(&ds, novo ? "VERSAO" : "VERSAO1", registro::versao());
    };
    // Each post or removal is made permanent at once, and retaining the context keeps the list
    // open. Cancelar can therefore discard only what has not been posted.
    Dispositivo->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    Dispositivo->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    xDispositivo = new db::DataSource(Dispositivo, this);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(xDispositivo);
    DBGrid1->setEditable(true);
    DBGrid1->setTitleColor(QColor(Qt::darkBlue));
    DBGrid1->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Código"), 60},
                         {QStringLiteral("DISPOSITIVO"), QStringLiteral("Dispositivo"), 420},
                         {QStringLiteral("TROCA"), QStringLiteral("Troca"), 420}});
    raiz->addWidget(DBGrid1, 3);
    raiz->addWidget(new QLabel(QStringLiteral("Recomendações"), this));
    Recomendacoes = new ui::DBRichEdit(this);
    Recomendacoes->setObjectName(QStringLiteral("Recomendacoes"));
    Recomendacoes->setPlainField(true);
    Recomendacoes->setDataSource(xDispositivo);
    Recomendacoes->setDataField(QStringLiteral("RECOMENDACOES"));
    raiz->addWidget(Recomendacoes, 1);
    auto* barra = new QHBoxLayout;
    QPushButton* botoes[4];
    // Object names and captions run in parallel with botoes, so the order of the three must match.
    // The third button is named Confirmar but shows Gravar.
    const char* const nomes[] = {"Incluir", "Excluir", "Confirmar", "Cancelar"};
    const char* const textos[] = {"Incluir", "Excluir", "Gravar", "Cancelar"};
    for (int i = 0; i < 4; ++i) {
        botoes[i] = new QPushButton(QLatin1String(textos[i]), this);
        botoes[i]->setObjectName(QLatin1String(nomes[i]));
        botoes[i]->setAutoDefault(false);
        barra->addWidget(botoes[i]);
    }
    barra->addStretch();
    auto* rotulo = new QLabel(QStringLiteral("Navegando..."), this);
    rotulo->setObjectName(QStringLiteral("Estado"));
    barra->addWidget(rotulo);
    raiz->addLayout(barra);
    estado = new ui::RecordWindow(this, xDispositivo);
    estado->setStatusLabel(rotulo);
    estado->bind(ui::RecordWindow::Include, botoes[0]);
    estado->bind(ui::RecordWindow::Delete, botoes[1]);
    estado->bind(ui::RecordWindow::Confirm, botoes[2]);
    estado->bind(ui::RecordWindow::Cancel, botoes[3]);
    // Drops any click connection that bind made to RecordWindow, so a click runs only this
    // window's method. It must follow the bind calls; the connections made below have this window
    // as receiver and are unaffected.
    for (QPushButton* b : botoes) b->disconnect(estado);
    connect(botoes[0], &QPushButton::clicked, this, ui::guarded([this] { IncluirClick(); }));
    connect(botoes[1], &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(botoes[2], &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(botoes[3], &QPushButton::clicked, this, ui::guarded([this] { CancelarClick(); }));
    LigaDireitos(*estado);
    // Opened after the events, controls and buttons are in place, then update sets the buttons for
    // the first record or for an empty table.
    Dispositivo->open();
    estado->update();
}

TCad_Dispositivos::~TCad_Dispositivos() = default;

// Runs each time the window is shown, so rows changed elsewhere since the last showing can appear.
void TCad_Dispositivos::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] {
        // Reopening would lose a record being typed, so in that case the whole refresh is skipped,
        // button rights included.
        if (registro::editando(Dispositivo)) return;
        // Closing loses the current position, so the key is kept to find the row again. With no
        // row the QVariant stays invalid and no search is made.
        const QVariant atual = registro::temLinha(Dispositivo) ? Dispositivo->fieldByName(QStringLiteral("INDICE"))->value() : QVariant();
        Dispositivo->close();
        Dispositivo->open();
        if (atual.isValid()) Dispositivo->locate(QStringLiteral("INDICE"), {atual});
        // The buttons offer what the user's rights allow.
        estado->setAllowed(DireitoNaJanela(this, "INCLUIR"), DireitoNaJanela(this, "ALTERAR"), DireitoNaJanela(this, "EXCLUIR"));
        // Follows setAllowed so that the buttons are worked out with the new rights.
        estado->update();
    });
}

void TCad_Dispositivos::IncluirClick()
{
    // Stops before append touches the dataset; beforeInsert would check the same right again.
    ExigeDireito(this, "INCLUIR");
    Dispositivo->append();
    DBGrid1->setFocus();
}

void TCad_Dispositivos::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    // The question is asked only once the right and a current row are certain. The removal is then
    // committed by afterDelete, so it cannot be taken back here.
    if (!registro::temLinha(Dispositivo)) return;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    Dispositivo->remove();
}

void TCad_Dispositivos::ConfirmarClick()
{
    if (!registro::editando(Dispositivo)) return;
    // A false result ends the action before post is reached, so the record is not stored and stays
    // in editing.
    if (!registro::gravaDigitacao(this, xDispositivo)) db::abort();
    Dispositivo->post();
}

void TCad_Dispositivos::CancelarClick()
{
    // Outside an edit or inclusion there is nothing to discard, and the click does nothing.
    if (registro::editando(Dispositivo)) Dispositivo->cancel();
}
