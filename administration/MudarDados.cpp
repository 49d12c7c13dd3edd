/*
 * Builds and runs the dialog for the logged user's internal mail, group messages, access rights
 * and personal data. Compose-page edits go through the Carta dataset: its before-handlers check
 * and stamp the row, and its after-handlers commit and reopen the list. Group messages bypass
 * Carta and are inserted by correio::GravaGrupo in a transaction of its own. The data source
 * signals drive the button states, the recipient combo and the body previews, so handlers change
 * the dataset and let the signals update the screen. The lists are read again when their page is
 * opened or the dialog is shown.
 */
#include "administration/MudarDados.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QSignalBlocker>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <functional>

#include "administration/FichasMedico.h"
#include "administration/ImprimeEmail.h"
#include "clinical_documents/BancoImagens.h"
#include "core/SenhaHash.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Email.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "data/WhatsApp.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/text/Rtf.h"
#include "platform/ui/RecordWindow.h"

namespace {

// Accepts a null or closed dataset and answers false for both, so callers need no check of their
// own. Edit and Insert alike count as editing.
bool cartaEditando(const db::DataSet* ds)
{
    return ds && ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

// Creates a button, names it and, when a bar is given, adds it to that layout. An empty hint
// leaves the button without a tooltip.
QPushButton* cartaBotao(QWidget* pai, QBoxLayout* barra, const QString& nome, const QString& texto, const QString& dica = QString())
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // In a QDialog a push button is auto-default unless told otherwise, so Enter in a line edit
    // could press one of these buttons, such as the one that sends or deletes.
    b->setAutoDefault(false);
    if (!dica.isEmpty()) b->setToolTip(dica);
    if (barra) barra->addWidget(b);
    return b;
}

// Gives an empty string for a null or closed query, an empty result, a missing column and a null
// value alike. Callers can use it without checks but cannot tell these cases apart.
QString cartaCampo(db::Query* q, const char* nome)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    const db::Field* f = q->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asString() : QString();
}

// Who wrote or changed a message, when, from which workstation and version.
void cartaCarimbo(db::DataSet& ds, int usuario)
{
    // Must run while the dataset is still in Insert or Edit, because that state picks the set of
    // columns to fill; beforePost is such a moment.
    const bool novo = ds.state() == db::State::Insert;
    if (novo) {
        regra::poe(&ds, "DE", usuario);
        regra::poe(&ds, "USER1", usuario);
        regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
        // Cut to 16 and 20 characters, the same lengths GravaGrupo uses, so single and group
        // messages carry stamps of the same form.
        regra::poe(&ds, "IP", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema.left(20));
    } else {
        // Mind the suffixes: a change goes to USER2 and DATA2 but to IP1 and VERSAO1, while
        // creation uses USER1 and DATA1 with the plain IP and VERSAO. Auditoria reads them back by
        // the same scheme.
        regra::poe(&ds, "USER2", usuario);
        regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema.left(20));
    }
}

// A narrow literal with accented letters, so it has to be shown through QString::fromUtf8; reading
// it as Latin-1 would garble the accents.
const char kCartaLida[] = "Mensagem já Lida pelo Usuário. Não é Possivel a alteração ou Exclusão";

}  // namespace

// ------------------------------------------------------------------ pure routines

namespace correio {

// Adds a rule of 80 dashes and a closing line, each after a bare carriage return. "Oi" becomes 104
// characters: 2 of text, a return, 80 dashes, a return and 20 for the closing line. An empty text
// still gets the footer.
QString CorpoGrupo(const QString& texto)
{
    return texto + QLatin1Char('\r') + QString(80, QLatin1Char('-')) + QLatin1Char('\r') + QStringLiteral("Mensagens para Grupo");
}

// Picks the receivers of a group message, in the order of the list used, without the sender and
// without repeats. With department 3, 5, 7 and sender 3, selecting just 5 gives 5 and 7, while
// selecting 3 and 5 gives just 5. The result can be empty, which the caller has to handle.
QList<int> DestinatariosGrupo(const QList<int>& doDepartamento, const QList<int>& selecionados, int remetente)
{
    // One selected row counts as no selection: the choice narrows the list from two rows up, and
    // below that the whole department is used.
    const QList<int>& base = selecionados.size() >= 2 ? selecionados : doDepartamento;
    QList<int> r;
    for (int c : base)
        if (c != remetente && !r.contains(c)) r << c;
    return r;
}

// Inserts one CARTA row per recipient and returns an empty list on success, or one line of text
// per recipient whose insert failed. An empty recipient list also returns an empty list, so the
// caller must rule that case out first, as EnviarGrupo does.
QStringList GravaGrupo(int remetente, const QList<int>& destinatarios, const QString& assunto, const QString& corpo)
{
    TSGBD* s = SGBD();
    // A transaction apart from TransFatura, so the rollback below undoes these inserts without
    // touching work pending in the dialog's shared transaction.
    db::Transaction tr(s->Fatura);
    QStringList falhas;
    // Taken once before the loop, so all copies of the message carry the same DATA1.
    const QDateTime agora = QDateTime::currentDateTime();
    for (int para : destinatarios) {
        // The try sits inside the loop so that one failing insert does not hide the next ones: the
        // sender gets the full list of failures, although a single one is enough to undo
        // everything.
        try {
            db::Query q(s->Fatura, &tr);
            q.setSql(QStringLiteral("INSERT INTO CARTA (INDICE, DE, PARA, ASSUNTO, MENSAGEM, USER1, DATA1, IP, VERSAO) "
                                    "VALUES (:INDICE, :DE, :PARA, :ASSUNTO, :MENSAGEM, :USER1, :DATA1, :IP, :VERSAO)"));
            q.setParam(QStringLiteral("INDICE"), s->Fatura->nextValue(QStringLiteral("GEN_CARTA")));
            q.setParam(QStringLiteral("DE"), remetente);
            q.setParam(QStringLiteral("PARA"), para);
            q.setParam(QStringLiteral("ASSUNTO"), assunto);
            q.setParam(QStringLiteral("MENSAGEM"), corpo);
            q.setParam(QStringLiteral("USER1"), remetente);
            q.setParam(QStringLiteral("DATA1"), agora);
            q.setParam(QStringLiteral("IP"), Arquivos::IPEstacao.left(16));
            q.setParam(QStringLiteral("VERSAO"), Arquivos::VersaoSistema.left(20));
            q.execSQL();
        } catch (const db::Error& e) {
            const QString nome = NomeDoUsuario(QString::number(para));
            // The last two values go in through one arg call, which replaces %2 and %3 in a single
            // pass; a user name that happens to contain "%3" is therefore left as it is.
            falhas << QStringLiteral("%1 - %2: %3").arg(para).arg(nome, e.lines().join(QLatin1Char(' ')).simplified());
        }
    }
    // A group message reaches every member or none: a member left out
    // would never know, and the sender would believe he was told.
    if (!falhas.isEmpty()) {
        tr.rollback();
        return falhas;
    }
    tr.commit();
    return {};
}

// Builds six lines joined by CR LF, in a fixed order. With no company name the first line is
// simply blank and the other five keep their places.
QString TextoWhatsApp(const QString& empresa, const QString& de, const QString& para, const QString& assunto, const QString& corpo)
{
    return QStringList{empresa,
                       QStringLiteral("De: ") + de,
                       QStringLiteral("Para: ") + para,
                       QStringLiteral("Assunto: ") + assunto,
                       QStringLiteral("Mensagem: ") + corpo,
                       QStringLiteral("Mensagem enviada pelo correio eletrônico interno do sistema.")}
        .join(QStringLiteral("\r\n"));
}

}  // namespace correio

// ------------------------------------------------------------------ window

TMudarDados::TMudarDados(QWidget* parent) : QDialog(parent)
{
    // The constructor goes in dependency order: datasets and sources first, then the controls
    // bound to them, then the signal connections, and at the end the first reads. Carta is opened
    // after the connections exist, so its signals already reach the screen.
    setObjectName(QStringLiteral("MudarDados"));
    setWindowTitle(QStringLiteral("Correio Eletrônico Interno/Troca de Senha"));
    resize(1240, 680);
    TSGBD& s = *SGBD();

    // ---- datasets
    Carta = new db::DataSet(s.Fatura, s.TransFatura, this);
    Carta->setObjectName(QStringLiteral("Carta"));
    // CODIGO is the sender here, so this list holds what the user wrote, newest first. The
    // parameter has to be set before each open, as reabreCarta does.
    Carta->setSql(QStringList{QStringLiteral("SELECT * FROM CARTA"), QStringLiteral("WHERE DE = :CODIGO"), QStringLiteral("ORDER BY DATA1"),
                              QStringLiteral("DESC")});
    Carta->keyFields = QStringLiteral("INDICE");
    // The key is drawn when the row is posted, so a message still being written has no INDICE yet;
    // that is why abasMudaram leaves out a row in Insert state.
    Carta->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CARTA"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    Carta->setInsertSql(QStringLiteral(
        "INSERT INTO CARTA (INDICE, DE, PARA, ASSUNTO, MENSAGEM, USER1, DATA1, IP, VERSAO) "
        "VALUES (:INDICE, :DE, :PARA, :ASSUNTO, :MENSAGEM, :USER1, :DATA1, :IP, :VERSAO)"));
    // Only the sender's own message, and only while unread: a recipient who
    // read it meanwhile keeps what he read.
    Carta->setModifySql(QStringLiteral(
        "UPDATE CARTA SET PARA = :PARA, ASSUNTO = :ASSUNTO, MENSAGEM = :MENSAGEM, USER2 = :USER2, DATA2 = :DATA2, IP1 = :IP1, "
        "VERSAO1 = :VERSAO1 WHERE INDICE = :OLD_INDICE AND DE = :OLD_DE AND LIDA IS DISTINCT FROM 'S'"));
    // Repeats the owner and unread conditions of the update, so a message read between the check
    // in beforeDelete and this statement is still kept.
    Carta->setDeleteSql(QStringLiteral("DELETE FROM CARTA WHERE INDICE = :OLD_INDICE AND DE = :OLD_DE AND LIDA IS DISTINCT FROM 'S'"));
    Carta->setRefreshSql(QStringLiteral("SELECT * FROM CARTA WHERE INDICE = :INDICE"));
    Carta->addField(QStringLiteral("INDICE"))->readOnly = true;
    Carta->addField(QStringLiteral("DATA1"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    // Refuses at the start of an edit, so that the user does not type changes that could not be
    // stored. lida() asks the database, not the row in memory, which may have been loaded before
    // the recipient read the message.
    Carta->beforeEdit = [this](db::DataSet& ds) {
        if (lida(regra::inteiro(&ds, "INDICE"))) {
            ui::error(QString::fromUtf8(kCartaLida));
            db::abort();
        }
    };
    // Deleting follows the same rule with the same message, so a change to the handler above also
    // changes what may be deleted.
    Carta->beforeDelete = Carta->beforeEdit;
    // Order matters here: the read check, then the required fields, then the stamp. A post that is
    // refused therefore leaves the row without a new stamp.
    Carta->beforePost = [this](db::DataSet& ds) {
        // Asked again because an edit can stay open for a long time, and the recipient may have
        // read the message since beforeEdit let it through. A new row needs no such check.
        if (ds.state() == db::State::Edit && lida(regra::inteiro(&ds, "INDICE"))) {
            ui::error(QString::fromUtf8(kCartaLida));
            db::abort();
        }
        if (regra::nulo(&ds, "PARA")) throw db::RequiredFieldError(&ds, QStringLiteral("PARA"), QStringLiteral("Para"));
        // A subject made of blanks counts as missing, since the text is trimmed before the test.
        if (regra::tx(&ds, "ASSUNTO").trimmed().isEmpty())
            throw db::RequiredFieldError(&ds, QStringLiteral("ASSUNTO"), QStringLiteral("Assunto"));
        cartaCarimbo(ds, usuario());
    };
    // The key is passed on so that the reopened list returns to the message just written, even
    // when the order by date puts it elsewhere.
    Carta->afterPost = [this](db::DataSet& ds) { reabreCarta(ds.fieldByName(QStringLiteral("INDICE"))->value()); };
    // The deleted row has no place to return to, so the list is reopened without a key.
    Carta->afterDelete = [this](db::DataSet&) { reabreCarta(QVariant()); };
    xCarta = new db::DataSource(Carta, this);
    // Typing in the bound controls does not open an edit by itself; the user goes through Nova or
    // Editar, where the checks run.
    xCarta->autoEdit = false;

    Destinatarios = new db::Query(s.Fatura, s.TransFatura, this);
    // A null ativo counts as active, so just the users marked 'N' are left out. The department
    // query below applies the same rule.
    Destinatarios->setSql(QStringList{QStringLiteral("SELECT A_NOME, CODIGO, CELULAR"),
                                      QStringLiteral("FROM USUARIOS where (( ativo is null ) or ( ativo<> 'N' ) )"),
                                      QStringLiteral("ORDER BY A_NOME"), QStringLiteral("ASC")});

    UsuariosDepto = new db::Query(s.Fatura, s.TransFatura, this);
    UsuariosDepto->setSql(QStringList{QStringLiteral("SELECT CODIGO, A_Nome, Email"), QStringLiteral("FROM USUARIOS"),
                                      QStringLiteral("WHERE (ativo is null or ativo <> 'N') and DEPTO = :DEPTO"),
                                      QStringLiteral("ORDER BY A_NOME"), QStringLiteral("ASC")});
    xUsuariosDepto = new db::DataSource(UsuariosDepto, this);

    Recebidas = new db::Query(s.Fatura, s.TransFatura, this);
    // The left join keeps a received message in the list even when its sender is no longer in
    // USUARIOS; the name column is then empty.
    Recebidas->setSql(QStringList{
        QStringLiteral("SELECT CARTA.INDICE, Carta.ASSUNTO, Carta.DATA1, Carta.DE, Carta.PARA, Carta.MENSAGEM, Usuarios.A_NOME"),
        QStringLiteral("FROM CARTA Carta"), QStringLiteral("LEFT JOIN USUARIOS Usuarios ON ( USUARIOS.CODIGO = Carta.DE)"),
        QStringLiteral("WHERE Carta.PARA = :CODIGO"), QStringLiteral("ORDER BY Carta.DATA1"), QStringLiteral("DESC")});
    Recebidas->addField(QStringLiteral("DATA1"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    xRecebidas = new db::DataSource(Recebidas, this);

    Enviadas = new db::Query(s.Fatura, s.TransFatura, this);
    // Here the join is an inner one, so a sent message appears when its recipient exists in
    // USUARIOS. CELULAR is read along with it because EnviarWhatsApp takes the number from this
    // row.
    Enviadas->setSql(QStringList{
        QStringLiteral("SELECT CARTA.INDICE, Carta.ASSUNTO, Carta.DATA1, Carta.DE, Carta.PARA, Carta.MENSAGEM, Usuarios.A_NOME, "
                       "Usuarios.CELULAR"),
        QStringLiteral("FROM CARTA Carta"), QStringLiteral("INNER JOIN USUARIOS Usuarios ON ( USUARIOS.CODIGO = Carta.PARA)"),
        QStringLiteral("WHERE Carta.DE = :CODIGO"), QStringLiteral("ORDER BY Carta.DATA1"), QStringLiteral("DESC")});
    Enviadas->addField(QStringLiteral("DATA1"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    xEnviadas = new db::DataSource(Enviadas, this);

    Acessos = new db::Query(s.Fatura, s.TransFatura, this);
    Acessos->setSql(QStringList{QStringLiteral("SELECT PROGRAMA, INCLUIR, ALTERAR, EXCLUIR FROM ACESSOSM"),
                                QStringLiteral("WHERE OPERADOR = :CODIGO"), QStringLiteral("ORDER BY PROGRAMA")});
    xAcessos = new db::DataSource(Acessos, this);

    // Qt does not support exceptions that escape from a slot, and these actions can throw, as
    // beforePost does for a missing field. Connect new buttons through this helper to keep the
    // ui::guarded wrapper.
    const auto liga = [this](QAbstractButton* b, std::function<void()> f) { connect(b, &QAbstractButton::clicked, this, ui::guarded(std::move(f))); };
    const auto grade = [](QWidget* pai, const char* nome, db::DataSource* fonte, const QList<ui::GridColumn>& colunas) {
        auto* g = new ui::DBGrid(pai);
        g->setObjectName(QLatin1String(nome));
        g->setDataSource(fonte);
        // Whole rows have to be selected: EnviarGrupo asks for selectedRows(), and Qt reports
        // there just the rows in which every column is selected.
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setColumns(colunas);
        LigaPintaLinhasGrade(*g);
        return g;
    };

    // ---- top panel
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* topo = new QGroupBox(this);
    topo->setObjectName(QStringLiteral("PainelTopo"));
    auto* linhaTopo = new QHBoxLayout(topo);
    const auto rotulo = [](QWidget* pai, const QString& t) { return new QLabel(t, pai); };
    const auto valor = [](QWidget* pai, const char* nome) {
        auto* l = new QLabel(pai);
        l->setObjectName(QLatin1String(nome));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(90);
        return l;
    };
    linhaTopo->addWidget(rotulo(topo, QStringLiteral("Usuário")));
    w_Usuario = valor(topo, "w_Usuario");
    w_Usuario->setMinimumWidth(180);
    linhaTopo->addWidget(w_Usuario, 2);
    linhaTopo->addWidget(rotulo(topo, QStringLiteral("Nascimento")));
    w_Nascimento = valor(topo, "w_Nascimento");
    linhaTopo->addWidget(w_Nascimento);
    linhaTopo->addWidget(rotulo(topo, QStringLiteral("email")));
    w_Email = valor(topo, "w_Email");
    w_Email->setMinimumWidth(160);
    linhaTopo->addWidget(w_Email, 2);
    linhaTopo->addWidget(rotulo(topo, QStringLiteral("De")));
    // The range starts at the last 30 days up to today. It limits the two printed lists; the grids
    // of received and sent messages are not filtered by it.
    w_De = new QDateEdit(QDate::currentDate().addDays(-30), topo);
    w_De->setObjectName(QStringLiteral("w_De"));
    w_De->setCalendarPopup(true);
    w_De->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    linhaTopo->addWidget(w_De);
    linhaTopo->addWidget(rotulo(topo, QStringLiteral("Até")));
    w_Ate = new QDateEdit(QDate::currentDate(), topo);
    w_Ate->setObjectName(QStringLiteral("w_Ate"));
    w_Ate->setCalendarPopup(true);
    w_Ate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    linhaTopo->addWidget(w_Ate);
    BotaoImprimirMensagem = cartaBotao(topo, linhaTopo, QStringLiteral("BotaoImprimirMensagem"), QStringLiteral("Imprimir Mensagem"));
    // Taken into account when a single message is printed; the printed lists pass false instead of
    // reading this box.
    CheckImpressora = new QCheckBox(QStringLiteral("Direto na Impressora"), topo);
    CheckImpressora->setObjectName(QStringLiteral("CheckImpressora"));
    linhaTopo->addWidget(CheckImpressora);
    raiz->addWidget(topo);

    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    raiz->addWidget(Paginas, 1);

    // ---- 1. compose
    PaginaRedigir = new QWidget(Paginas);
    PaginaRedigir->setObjectName(QStringLiteral("PaginaRedigir"));
    auto* colRedigir = new QVBoxLayout(PaginaRedigir);
    auto* campos = new QGridLayout;
    campos->addWidget(rotulo(PaginaRedigir, QStringLiteral("Para")), 0, 0);
    // An ordinary combo, not bound to Carta. mostraPara copies PARA from the row into it, and the
    // activated handler below writes the user's choice back.
    w_Para = new QComboBox(PaginaRedigir);
    w_Para->setObjectName(QStringLiteral("w_Para"));
    w_Para->setMinimumWidth(320);
    campos->addWidget(w_Para, 0, 1);
    campos->addWidget(rotulo(PaginaRedigir, QStringLiteral("Assunto")), 1, 0);
    w_Assunto = new ui::DBEdit(xCarta, QStringLiteral("ASSUNTO"), PaginaRedigir);
    w_Assunto->setObjectName(QStringLiteral("w_Assunto"));
    w_Assunto->setMaxLength(100);
    campos->addWidget(w_Assunto, 1, 1, 1, 2);
    campos->setColumnStretch(2, 1);
    colRedigir->addLayout(campos);
    AbasRedigir = new QTabWidget(PaginaRedigir);
    AbasRedigir->setObjectName(QStringLiteral("AbasRedigir"));
    auto* abaMensagem = new QWidget(AbasRedigir);
    auto* caixa = new QGroupBox(QStringLiteral(" Mensagem "), abaMensagem);
    w_Mensagem = new ui::DBRichEdit(caixa);
    w_Mensagem->setObjectName(QStringLiteral("w_Mensagem"));
    w_Mensagem->setPlainField(true);
    w_Mensagem->setDataSource(xCarta);
    w_Mensagem->setDataField(QStringLiteral("MENSAGEM"));
    (new QVBoxLayout(caixa))->addWidget(w_Mensagem);
    (new QVBoxLayout(abaMensagem))->addWidget(caixa);
    // The tab order is relied on elsewhere: abasMudaram takes index 1 for the attachments, and
    // MensagemNova returns to index 0 for the text. The group page is built in the same order.
    AbasRedigir->addTab(abaMensagem, QStringLiteral("Mensagens"));
    auto* abaAnexos = new QWidget(AbasRedigir);
    Anexos = new TBancoImagens(abaAnexos);
    Anexos->setObjectName(QStringLiteral("Anexos"));
    (new QVBoxLayout(abaAnexos))->addWidget(Anexos);
    AbasRedigir->addTab(abaAnexos, QStringLiteral("Anexo(s)"));
    colRedigir->addWidget(AbasRedigir, 1);
    auto* barra = new QHBoxLayout;
    LabelEstado = new QLabel(QStringLiteral("Navegando..."), PaginaRedigir);
    LabelEstado->setObjectName(QStringLiteral("LabelEstado"));
    LabelEstado->setMinimumWidth(80);
    barra->addWidget(LabelEstado);
    BotaoPrimeiro = cartaBotao(PaginaRedigir, barra, QStringLiteral("BotaoPrimeiro"), QStringLiteral("|<"), QStringLiteral("Primeiro Registro-Ctrl+Down"));
    BotaoAnterior = cartaBotao(PaginaRedigir, barra, QStringLiteral("BotaoAnterior"), QStringLiteral("<"), QStringLiteral("Registro Anterior-Ctrl+Left"));
    BotaoProximo = cartaBotao(PaginaRedigir, barra, QStringLiteral("BotaoProximo"), QStringLiteral(">"), QStringLiteral("Proximo Registro-Ctrl+Right"));
    BotaoUltimo = cartaBotao(PaginaRedigir, barra, QStringLiteral("BotaoUltimo"), QStringLiteral(">|"), QStringLiteral("Ultimo Registro-Ctrl+Up"));
    BotaoNova = cartaBotao(PaginaRedigir, barra, QStringLiteral("BotaoNova"), QStringLiteral("Nova"), QStringLiteral("Mensagem Nova"));
    BotaoEditar = cartaBotao(PaginaRedigir, barra, QStringLiteral("BotaoEditar"), QStringLiteral("Editar"), QStringLiteral("Editar Mensagem"));
    BotaoExcluir = cartaBotao(PaginaRedigir, barra, QStringLiteral("BotaoExcluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir Mensagem"));
    BotaoGravar = cartaBotao(PaginaRedigir, barra, QStringLiteral("BotaoGravar"), QStringLiteral("Enviar"),
                             QStringLiteral("Gravar  e Enviar Mensagem"));
    BotaoCancelar = cartaBotao(PaginaRedigir, barra, QStringLiteral("BotaoCancelar"), QStringLiteral("Cancelar"),
                               QStringLiteral("Cancelar Envio de mensagem"));
    BotaoWhatsApp = cartaBotao(PaginaRedigir, barra, QStringLiteral("BotaoWhatsApp"), QStringLiteral("WhatsApp"), QStringLiteral("Enviar por WhatsApp"));
    BotaoAuditoria = cartaBotao(PaginaRedigir, barra, QStringLiteral("BotaoAuditoria"), QStringLiteral("Auditoria - F12"));
    barra->addStretch();
    colRedigir->addLayout(barra);
    Paginas->addTab(PaginaRedigir, QStringLiteral("Redigir Mensagens"));

    // ---- 2. group
    PaginaGrupo = new QWidget(Paginas);
    PaginaGrupo->setObjectName(QStringLiteral("PaginaGrupo"));
    auto* colGrupo = new QVBoxLayout(PaginaGrupo);
    auto* camposGrupo = new QGridLayout;
    camposGrupo->addWidget(rotulo(PaginaGrupo, QStringLiteral("Assunto")), 0, 0);
    // Subject and text of a group message are plain controls without a dataset behind them; they
    // are read when EnviarGrupo runs and stay as typed until LimparGrupo.
    w_AssuntoGrupo = new QLineEdit(PaginaGrupo);
    w_AssuntoGrupo->setObjectName(QStringLiteral("w_AssuntoGrupo"));
    w_AssuntoGrupo->setMaxLength(100);
    camposGrupo->addWidget(w_AssuntoGrupo, 0, 1);
    camposGrupo->addWidget(rotulo(PaginaGrupo, QStringLiteral("Para")), 1, 0);
    w_Depto = new QComboBox(PaginaGrupo);
    w_Depto->setObjectName(QStringLiteral("w_Depto"));
    w_Depto->setMinimumWidth(260);
    camposGrupo->addWidget(w_Depto, 1, 1);
    camposGrupo->setColumnStretch(1, 1);
    camposGrupo->setColumnStretch(2, 2);
    colGrupo->addLayout(camposGrupo);
    AbasGrupo = new QTabWidget(PaginaGrupo);
    AbasGrupo->setObjectName(QStringLiteral("AbasGrupo"));
    auto* abaMsgGrupo = new QWidget(AbasGrupo);
    auto* linhaGrupo = new QHBoxLayout(abaMsgGrupo);
    auto* caixaGrupo = new QGroupBox(QStringLiteral(" Mensagem "), abaMsgGrupo);
    w_CorpoGrupo = new QPlainTextEdit(caixaGrupo);
    w_CorpoGrupo->setObjectName(QStringLiteral("w_CorpoGrupo"));
    (new QVBoxLayout(caixaGrupo))->addWidget(w_CorpoGrupo);
    linhaGrupo->addWidget(caixaGrupo, 3);
    GradeDepto = grade(abaMsgGrupo, "GradeDepto", xUsuariosDepto,
                       {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 60},
                        {QStringLiteral("A_NOME"), QStringLiteral("Nome"), 220},
                        {QStringLiteral("EMAIL"), QStringLiteral("Email"), 160}});
    // Several rows can be marked with Ctrl or Shift. Two or more marked rows become the
    // recipients; with fewer, the message goes to the department.
    GradeDepto->setSelectionMode(QAbstractItemView::ExtendedSelection);
    linhaGrupo->addWidget(GradeDepto, 2);
    AbasGrupo->addTab(abaMsgGrupo, QStringLiteral("Mensagem"));
    auto* abaAnexoGrupo = new QWidget(AbasGrupo);
    AnexosGrupo = new TBancoImagens(abaAnexoGrupo);
    AnexosGrupo->setObjectName(QStringLiteral("AnexosGrupo"));
    (new QVBoxLayout(abaAnexoGrupo))->addWidget(AnexosGrupo);
    AbasGrupo->addTab(abaAnexoGrupo, QStringLiteral("Anexo(s)"));
    colGrupo->addWidget(AbasGrupo, 1);
    auto* barraGrupo = new QHBoxLayout;
    BotaoEnviarGrupo = cartaBotao(PaginaGrupo, barraGrupo, QStringLiteral("BotaoEnviarGrupo"), QStringLiteral("Enviar"),
                                  QStringLiteral("Enviar mensagem para Itens Selecionados"));
    BotaoLimparGrupo = cartaBotao(PaginaGrupo, barraGrupo, QStringLiteral("BotaoLimparGrupo"), QStringLiteral("Limpar"));
    barraGrupo->addStretch();
    colGrupo->addLayout(barraGrupo);
    Paginas->addTab(PaginaGrupo, QStringLiteral("Regidir Mensagem para Grupo"));

    // ---- 3. inbox
    PaginaEntrada = new QWidget(Paginas);
    PaginaEntrada->setObjectName(QStringLiteral("PaginaEntrada"));
    auto* colEntrada = new QVBoxLayout(PaginaEntrada);
    colEntrada->addWidget(rotulo(PaginaEntrada, QStringLiteral("Minhas Mensagens Recebidas")));
    GradeRecebidas = grade(PaginaEntrada, "GradeRecebidas", xRecebidas,
                           {{QStringLiteral("A_NOME"), QStringLiteral("De"), 260},
                            {QStringLiteral("ASSUNTO"), QStringLiteral("Assunto"), 420},
                            {QStringLiteral("DATA1"), QStringLiteral("Data"), 100}});
    colEntrada->addWidget(GradeRecebidas, 2);
    // Filled from the current row by the recordChanged handler of xRecebidas, so moving through
    // the grid changes the text without another query.
    CorpoRecebida = new QPlainTextEdit(PaginaEntrada);
    CorpoRecebida->setObjectName(QStringLiteral("CorpoRecebida"));
    CorpoRecebida->setReadOnly(true);
    colEntrada->addWidget(CorpoRecebida, 1);
    auto* barraEntrada = new QHBoxLayout;
    BotaoImprimirRecebidos = cartaBotao(PaginaEntrada, barraEntrada, QStringLiteral("BotaoImprimirRecebidos"), QStringLiteral("Imprimir"));
    barraEntrada->addStretch();
    colEntrada->addLayout(barraEntrada);
    Paginas->addTab(PaginaEntrada, QStringLiteral("Caixa de Entrada"));

    // ---- 4. sent items
    PaginaEnviados = new QWidget(Paginas);
    PaginaEnviados->setObjectName(QStringLiteral("PaginaEnviados"));
    auto* colEnviados = new QVBoxLayout(PaginaEnviados);
    colEnviados->addWidget(rotulo(PaginaEnviados, QStringLiteral("Minhas Mensagens Enviadas")));
    GradeEnviadas = grade(PaginaEnviados, "GradeEnviadas", xEnviadas,
                          {{QStringLiteral("A_NOME"), QStringLiteral("Para"), 240},
                           {QStringLiteral("CELULAR"), QStringLiteral("Celular"), 110},
                           {QStringLiteral("ASSUNTO"), QStringLiteral("Assunto"), 380},
                           {QStringLiteral("DATA1"), QStringLiteral("Data"), 100}});
    colEnviados->addWidget(GradeEnviadas, 2);
    CorpoEnviada = new QPlainTextEdit(PaginaEnviados);
    CorpoEnviada->setObjectName(QStringLiteral("CorpoEnviada"));
    CorpoEnviada->setReadOnly(true);
    colEnviados->addWidget(CorpoEnviada, 1);
    auto* barraEnviados = new QHBoxLayout;
    BotaoImprimirEnviados = cartaBotao(PaginaEnviados, barraEnviados, QStringLiteral("BotaoImprimirEnviados"), QStringLiteral("Imprimir"));
    BotaoWhatsAppEnviados = cartaBotao(PaginaEnviados, barraEnviados, QStringLiteral("BotaoWhatsAppEnviados"),
                                       QStringLiteral("Enviar por WhatsApp"));
    barraEnviados->addStretch();
    colEnviados->addLayout(barraEnviados);
    Paginas->addTab(PaginaEnviados, QStringLiteral("Itens Enviados"));

    // ---- 5. rights
    PaginaAcessos = new QWidget(Paginas);
    PaginaAcessos->setObjectName(QStringLiteral("PaginaAcessos"));
    auto* colAcessos = new QVBoxLayout(PaginaAcessos);
    colAcessos->addWidget(rotulo(PaginaAcessos, QStringLiteral("Meus Acessos")));
    GradeAcessos = grade(PaginaAcessos, "GradeAcessos", xAcessos,
                         {{QStringLiteral("PROGRAMA"), QStringLiteral("Modulo"), 420},
                          {QStringLiteral("INCLUIR"), QStringLiteral("Incluir"), 70},
                          {QStringLiteral("ALTERAR"), QStringLiteral("Alterar"), 70},
                          {QStringLiteral("EXCLUIR"), QStringLiteral("Excluir"), 70}});
    colAcessos->addWidget(GradeAcessos, 1);
    auto* barraAcessos = new QHBoxLayout;
    BotaoEmailAcessos = cartaBotao(PaginaAcessos, barraAcessos, QStringLiteral("BotaoEmailAcessos"),
                                   QStringLiteral("Enviar para meu email os meus acessos"));
    barraAcessos->addStretch();
    colAcessos->addLayout(barraAcessos);
    Paginas->addTab(PaginaAcessos, QStringLiteral("Acessos"));

    // ---- 6. own data
    PaginaDados = new QWidget(Paginas);
    PaginaDados->setObjectName(QStringLiteral("PaginaDados"));
    auto* colDados = new QVBoxLayout(PaginaDados);
    colDados->addWidget(rotulo(PaginaDados, QStringLiteral("Meus Dados Pessoais")));
    auto* form = new QFormLayout;
    w_Html = new QLineEdit(PaginaDados);
    w_Html->setObjectName(QStringLiteral("w_Html"));
    w_Html->setMaxLength(50);
    form->addRow(QStringLiteral("Página Inicial"), w_Html);
    w_Senha = new QLineEdit(PaginaDados);
    w_Senha->setObjectName(QStringLiteral("w_Senha"));
    // The stored password is not shown in this field; leDadosProprios empties it, and an empty
    // field tells Ok to leave the password as it is.
    w_Senha->setEchoMode(QLineEdit::Password);
    w_Senha->setMaxLength(40);
    w_Senha->setPlaceholderText(QStringLiteral("(em branco: a senha não muda)"));
    form->addRow(QStringLiteral("Senha"), w_Senha);
    w_DiretoAoSite = new QCheckBox(QStringLiteral("Vai direto p/ Site Selecionado"), PaginaDados);
    w_DiretoAoSite->setObjectName(QStringLiteral("w_DiretoAoSite"));
    form->addRow(QString(), w_DiretoAoSite);
    w_Skin = new QComboBox(PaginaDados);
    w_Skin->setObjectName(QStringLiteral("w_Skin"));
    form->addRow(QStringLiteral("Pele (Skin)"), w_Skin);
    colDados->addLayout(form);
    auto* barraDados = new QHBoxLayout;
    BotaoOk = cartaBotao(PaginaDados, barraDados, QStringLiteral("BotaoOk"), QStringLiteral("&Ok"));
    BotaoCancela = cartaBotao(PaginaDados, barraDados, QStringLiteral("BotaoCancela"), QStringLiteral("&Cancela"));
    barraDados->addStretch();
    colDados->addLayout(barraDados);
    colDados->addStretch();
    Paginas->addTab(PaginaDados, QStringLiteral("Mudar Dados/Senha"));

    // ---- handlers
    liga(BotaoNova, [this] { MensagemNova(); });
    liga(BotaoEditar, [this] { EditarMensagem(); });
    liga(BotaoExcluir, [this] { ExcluirMensagem(); });
    liga(BotaoGravar, [this] { GravarMensagem(); });
    liga(BotaoCancelar, [this] { CancelarMensagem(); });
    liga(BotaoWhatsApp, [this] { EnviarWhatsApp(false); });
    liga(BotaoWhatsAppEnviados, [this] { EnviarWhatsApp(true); });
    liga(BotaoAuditoria, [this] { Auditoria(); });
    // The four navigation buttons move the dataset directly. estadoMudou disables them during an
    // edit, so a half-written message is not left by moving to another row.
    liga(BotaoPrimeiro, [this] { Carta->first(); });
    liga(BotaoAnterior, [this] { Carta->prior(); });
    liga(BotaoProximo, [this] { Carta->next(); });
    liga(BotaoUltimo, [this] { Carta->last(); });
    liga(BotaoEnviarGrupo, [this] { EnviarGrupo(); });
    liga(BotaoLimparGrupo, [this] { LimparGrupo(); });
    liga(BotaoImprimirMensagem, [this] { ImprimirMensagem(); });
    liga(BotaoImprimirRecebidos, [this] { ImprimirRecebidos(); });
    liga(BotaoImprimirEnviados, [this] { ImprimirEnviados(); });
    liga(BotaoEmailAcessos, [this] { EnviarAcessosEmail(); });
    liga(BotaoOk, [this] { Ok(); });
    liga(BotaoCancela, [this] { Cancela(); });
    // Ties a key to a button by clicking it, so the shortcut follows the button's enabled state.
    // It also asks for the compose page to be in front, because the buttons it serves are there
    // and would act on a row out of sight.
    const auto atalho = [this](const QKeySequence& k, QPushButton* b) {
        auto* sc = new QShortcut(k, this);
        // The key works while the focus is in this dialog or one of its children, and does not
        // react to keys pressed in another window.
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, this, ui::guarded([this, b] {
                    if (b->isEnabled() && Paginas->currentWidget() == PaginaRedigir) b->click();
                }));
    };
    atalho(QKeySequence(Qt::CTRL | Qt::Key_Down), BotaoPrimeiro);
    atalho(QKeySequence(Qt::CTRL | Qt::Key_Left), BotaoAnterior);
    atalho(QKeySequence(Qt::CTRL | Qt::Key_Right), BotaoProximo);
    atalho(QKeySequence(Qt::CTRL | Qt::Key_Up), BotaoUltimo);
    atalho(QKeySequence(Qt::Key_F12), BotaoAuditoria);

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // mostraPara can set the combo without starting an edit here.
    connect(w_Para, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (!Carta->active()) return;
            // Outside an edit the choice opens one first, which runs beforeEdit and so refuses a
            // message already read. With an empty list there is no row to edit.
            if (!cartaEditando(Carta)) {
                if (Carta->isEmpty()) return;
                Carta->edit();
            }
            regra::poe(Carta, "PARA", w_Para->itemData(i).toInt());
        });
        // Runs whether or not the change was accepted: if the edit was refused, the combo goes
        // back to the recipient stored in the row.
        mostraPara();
    });
    connect(w_Depto, &QComboBox::activated, this, [this](int) { ui::runGuarded([this] { abreDepartamento(); }); });
    connect(w_Skin, &QComboBox::activated, this, [this](int i) { ui::runGuarded([this, i] { EscolheSkin(i); }); });
    connect(Paginas, &QTabWidget::currentChanged, this, [this](int i) { ui::runGuarded([this, i] { paginaMudou(i); }); });
    connect(AbasRedigir, &QTabWidget::currentChanged, this, [this](int) { ui::runGuarded([this] { abasMudaram(); }); });
    connect(AbasGrupo, &QTabWidget::currentChanged, this, [this](int) { ui::runGuarded([this] { abasMudaram(); }); });
    connect(xCarta, &db::DataSource::stateChanged, this, [this] {
        estadoMudou();
        mostraPara();
    });
    // Moving to another message also reloads the attachments, but just while their tab is in
    // front; otherwise abasMudaram does it when the tab is opened.
    connect(xCarta, &db::DataSource::recordChanged, this, [this] {
        mostraPara();
        estadoMudou();
        if (AbasRedigir->currentIndex() == 1) ui::runGuarded([this] { abasMudaram(); });
    });
    connect(xCarta, &db::DataSource::layoutChanged, this, [this] { mostraPara(); });
    // The stored body is reduced to plain text, and carriage returns, such as those CorpoGrupo
    // writes, become the line feeds used by the text box.
    connect(xRecebidas, &db::DataSource::recordChanged, this,
            [this] { CorpoRecebida->setPlainText(text::plainTextOf(cartaCampo(Recebidas, "MENSAGEM")).replace(QLatin1Char('\r'), QLatin1Char('\n'))); });
    connect(xEnviadas, &db::DataSource::recordChanged, this,
            [this] { CorpoEnviada->setPlainText(text::plainTextOf(cartaCampo(Enviadas, "MENSAGEM")).replace(QLatin1Char('\r'), QLatin1Char('\n'))); });

    // The glyphs of the figures folder, where the installation has them.
    const auto figura = [](QAbstractButton* b, const char* arquivo) {
        if (ExisteFigura(QLatin1String(arquivo))) b->setIcon(FiguraBotao(QLatin1String(arquivo)));
    };
    figura(BotaoExcluir, "excluir.bmp");
    figura(BotaoGravar, "email.bmp");
    figura(BotaoEnviarGrupo, "email.bmp");
    for (QPushButton* b : {BotaoImprimirMensagem, BotaoImprimirRecebidos, BotaoImprimirEnviados}) figura(b, "print1.bmp");

    // The skins beside the program: "Normal" and each ".skn" file.
    w_Skin->addItem(QStringLiteral("Normal"));
    const QDir skins(QCoreApplication::applicationDirPath() + QStringLiteral("/skins"));
    // The full file name, extension included, is both the text shown and the value saved in SKIN,
    // so findText can match it again later.
    for (const QFileInfo& f : skins.entryInfoList({QStringLiteral("*.skn")}, QDir::Files, QDir::Name)) w_Skin->addItem(f.fileName());

    ui::runGuarded([this] {
        Carta->setParam(QStringLiteral("CODIGO"), usuario());
        Carta->open();
        db::Query d(SGBD()->Fatura, SGBD()->TransFatura);
        d.setSql(QStringList{QStringLiteral("SELECT DEPTO, NOME"), QStringLiteral("FROM DEPTO"), QStringLiteral("ORDER BY NOME"), QStringLiteral("ASC")});
        d.open();
        // The name is what the user sees, and the code travels as item data for abreDepartamento
        // to use as the query parameter.
        for (; !d.eof(); d.next()) w_Depto->addItem(d.field(1)->asString().trimmed(), d.field(0)->asInteger());
        // Starts with no department chosen, since adding items makes the first one current;
        // EnviarGrupo then asks for a deliberate choice.
        w_Depto->setCurrentIndex(-1);
    });
    leDadosProprios();
    // The tabs were added before currentChanged was connected, so the setup of the first page has
    // to be run by hand once.
    paginaMudou(0);
    estadoMudou();
}

TMudarDados::~TMudarDados()
{
    // The child objects are destroyed after this destructor has finished, and cancel() below may
    // still signal. Cutting the connections first keeps their handlers from running on a
    // half-destroyed dialog.
    for (db::DataSource* fonte : findChildren<db::DataSource*>(Qt::FindDirectChildrenOnly)) fonte->disconnect(this);
    // Dropped so that nothing reopens the list while the dialog is going away.
    Carta->afterPost = nullptr;
    Carta->afterDelete = nullptr;
    // An unfinished message is discarded, not stored.
    if (cartaEditando(Carta)) Carta->cancel();
}

// The session holds the user as text. A value that is empty or not a number becomes 0, since toInt
// gives 0 when it cannot convert.
int TMudarDados::usuario() const { return Sessao().UsuarioEmUso.trimmed().toInt(); }

void TMudarDados::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Each showing: the recipients and rights read again, the compose page first.
    ui::runGuarded([this] {
        // Remembered because the refill below clears the combo. findData gives -1 when that user
        // is no longer in the list, which leaves the combo blank.
        const int antes = w_Para->currentData().toInt();
        Destinatarios->close();
        Destinatarios->open();
        const QSignalBlocker b(w_Para);
        w_Para->clear();
        for (; !Destinatarios->eof(); Destinatarios->next())
            w_Para->addItem(cartaCampo(Destinatarios, "A_NOME").trimmed(), Destinatarios->fieldByName(QStringLiteral("CODIGO"))->asInteger());
        w_Para->setCurrentIndex(w_Para->findData(antes));
        // Close, set the parameter, open: the rights are fetched again for the current user, so a
        // change made since the last showing becomes visible.
        Acessos->close();
        Acessos->setParam(QStringLiteral("CODIGO"), usuario());
        Acessos->open();
        // Reopening would lose a message still being written, so the list is refreshed just
        // outside an edit. The current INDICE is passed along to stay on the same message.
        if (!cartaEditando(Carta)) reabreCarta(Carta->active() && !Carta->isEmpty() ? Carta->fieldByName(QStringLiteral("INDICE"))->value() : QVariant());
        leDadosProprios();
    });
    // The current message has the last word on what the combo shows, after both the recipients and
    // the list have been reloaded.
    mostraPara();
    Paginas->setCurrentWidget(PaginaRedigir);
}

// Loads the header and the personal data page from the user's row, replacing whatever was typed
// there. If the row is not found, cartaCampo gives empty strings, so the fields end up blank and
// the box unticked.
void TMudarDados::leDadosProprios()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME, NASCIMENTO, EMAIL, HTML, DIRETOAOSITE, SKIN FROM USUARIOS WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), usuario());
    q.open();
    w_Usuario->setText(cartaCampo(&q, "A_NOME").trimmed());
    // Taken as a field because the date needs its own formatting; the null pointer stands for an
    // empty result and the null test for an unknown birth date.
    const db::Field* nasc = q.isEmpty() ? nullptr : q.fieldByName(QStringLiteral("NASCIMENTO"));
    w_Nascimento->setText(nasc && !nasc->isNull() ? nasc->asDate().toString(QStringLiteral("dd/MM/yyyy")) : QString());
    w_Email->setText(cartaCampo(&q, "EMAIL").trimmed());
    w_Html->setText(cartaCampo(&q, "HTML").trimmed());
    w_DiretoAoSite->setChecked(cartaCampo(&q, "DIRETOAOSITE").trimmed() == QLatin1String("S"));
    const QString skin = cartaCampo(&q, "SKIN").trimmed();
    const QSignalBlocker b(w_Skin);
    // An empty SKIN selects "Normal". So does a stored file name no longer in the folder: findText
    // gives -1, and qMax lifts it to 0.
    w_Skin->setCurrentIndex(skin.isEmpty() ? 0 : qMax(0, w_Skin->findText(skin)));
    w_Senha->clear();
}

// Answers true just for 'S'. Null, other values and a missing row count as unread, which agrees
// with the IS DISTINCT FROM 'S' condition in the update and delete statements.
bool TMudarDados::lida(int indice)
{
    // Read from the database: the recipient may have read it a moment ago.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT LIDA FROM CARTA WHERE INDICE = :INDICE"));
    q.setParam(QStringLiteral("INDICE"), indice);
    q.open();
    return !q.isEmpty() && q.field(0)->asString().trimmed() == QLatin1String("S");
}

// Commits, then reads the list again, returning to the message whose INDICE is given. An invalid
// or null key skips the search and leaves the position as the open sets it.
void TMudarDados::reabreCarta(const QVariant& chave)
{
    // This makes the posted or deleted row permanent. The transaction is shared with the dialog's
    // other datasets, so anything else pending in it is committed too.
    Carta->transaction()->commitRetaining();
    // Holds back the bound controls until the function returns, so they do not follow the closed
    // dataset and the intermediate positions.
    const db::ControlsHeld avisa(*Carta);
    Carta->close();
    Carta->setParam(QStringLiteral("CODIGO"), usuario());
    Carta->open();
    if (chave.isValid() && !chave.isNull()) Carta->locate(QStringLiteral("INDICE"), {chave});
}

// Derives the enabled state of the compose page from the dataset. With an open but empty list just
// Nova is available; during an edit just Enviar, Cancelar and the recipient combo; with the
// dataset closed, none of these. The WhatsApp button is left alone.
void TMudarDados::estadoMudou()
{
    const bool editando = cartaEditando(Carta);
    const bool navegando = Carta->active() && !editando;
    const bool temLinha = Carta->active() && !Carta->isEmpty();
    LabelEstado->setText(ui::RecordWindow::statusText(editando ? Carta->state() : db::State::Browse));
    for (QPushButton* b : {BotaoPrimeiro, BotaoAnterior, BotaoProximo, BotaoUltimo}) b->setEnabled(navegando && temLinha);
    BotaoNova->setEnabled(navegando);
    BotaoEditar->setEnabled(navegando && temLinha);
    BotaoExcluir->setEnabled(navegando && temLinha);
    BotaoAuditoria->setEnabled(navegando && temLinha);
    BotaoGravar->setEnabled(editando);
    BotaoCancelar->setEnabled(editando);
    w_Para->setEnabled(editando);
}

// Brings the combo in line with PARA of the current row. It goes blank when there is no row, when
// PARA is null, or when the recipient is not among the active users loaded, as for someone since
// deactivated.
void TMudarDados::mostraPara()
{
    const QSignalBlocker b(w_Para);
    const bool temLinha = Carta->active() && !Carta->isEmpty();
    w_Para->setCurrentIndex(temLinha && !regra::nulo(Carta, "PARA") ? w_Para->findData(regra::inteiro(Carta, "PARA")) : -1);
}

// Ignores the index it receives and asks which page is in front, so inserting or moving a tab does
// not break it.
void TMudarDados::paginaMudou(int)
{
    QWidget* atual = Paginas->currentWidget();
    const bool lista = atual == PaginaEntrada || atual == PaginaEnviados;
    // Printing a single message needs a row from one of the two lists, so its controls are shown
    // just on those pages; indiceSelecionado relies on the same pair.
    BotaoImprimirMensagem->setVisible(lista);
    CheckImpressora->setVisible(lista);
    if (atual == PaginaEntrada) {
        // Read again on each visit, so messages that arrived while another page was open appear
        // when the user comes back.
        Recebidas->close();
        Recebidas->setParam(QStringLiteral("CODIGO"), usuario());
        Recebidas->open();
    } else if (atual == PaginaEnviados) {
        Enviadas->close();
        Enviadas->setParam(QStringLiteral("CODIGO"), usuario());
        Enviadas->open();
    }
    // The department's users are read while the group page shows.
    if (atual == PaginaGrupo) abreDepartamento();
    else UsuariosDepto->close();
}

void TMudarDados::abasMudaram()
{
    // Attachments belong to the message current on the compose page.
    const bool temLinha = Carta->active() && !Carta->isEmpty() && Carta->state() != db::State::Insert;
    // The attachment key is "MSM" followed by the message number: message 42 gives "MSM42". A
    // message not yet posted has no number and yields an empty key.
    const QString tipo = temLinha ? QStringLiteral("MSM") + QString::number(regra::inteiro(Carta, "INDICE")) : QString();
    if (AbasRedigir->currentIndex() == 1) Anexos->AbreImagens(tipo);
    if (AbasGrupo->currentIndex() == 1) AnexosGrupo->AbreImagens(tipo);
}

void TMudarDados::abreDepartamento()
{
    UsuariosDepto->close();
    // Without a chosen department the combo's data would convert to 0, so -1 is passed explicitly
    // instead.
    UsuariosDepto->setParam(QStringLiteral("DEPTO"), w_Depto->currentIndex() >= 0 ? w_Depto->currentData().toInt() : -1);
    UsuariosDepto->open();
}

// Does nothing during an edit, so a message in progress is not replaced by a new one.
void TMudarDados::MensagemNova()
{
    if (cartaEditando(Carta)) return;
    Paginas->setCurrentWidget(PaginaRedigir);
    AbasRedigir->setCurrentIndex(0);
    Carta->append();
    // Has to come after append(): the combo is disabled while browsing, and a disabled widget does
    // not take the focus. The change to Insert state enables it through estadoMudou.
    w_Para->setFocus();
}

// Tests the same conditions as the button state, then leaves the decision about read messages to
// beforeEdit.
void TMudarDados::EditarMensagem()
{
    if (cartaEditando(Carta) || !Carta->active() || Carta->isEmpty()) return;
    Carta->edit();
}

// The rest happens in the dataset's handlers: beforeDelete refuses a message already read, and
// afterDelete commits and reopens the list.
void TMudarDados::ExcluirMensagem()
{
    if (cartaEditando(Carta) || !Carta->active() || Carta->isEmpty()) return;
    Carta->remove();
}

void TMudarDados::GravarMensagem()
{
    if (!cartaEditando(Carta)) return;
    // The text in both editors has to reach the dataset before the post, because beforePost checks
    // ASSUNTO there and not in the control. A subject that cannot be handed over stops the sending
    // and leaves the edit open.
    if (!w_Assunto->commit()) db::abort();
    w_Mensagem->commit();
    Carta->post();
}

void TMudarDados::CancelarMensagem()
{
    if (cartaEditando(Carta)) Carta->cancel();
}

void TMudarDados::Auditoria()
{
    if (!Carta->active() || Carta->isEmpty()) return;
    // A null column becomes an empty text, as with the change columns of a message that has not
    // been altered since it was sent.
    const auto tx = [this](const char* c) { return regra::nulo(Carta, c) ? QString() : regra::tx(Carta, c).trimmed(); };
    const auto momento = [this](const char* c) {
        return regra::nulo(Carta, c) ? QString() : Carta->fieldByName(QLatin1String(c))->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    };
    // The first four arguments pair creation with change, user by user and date by date; the last
    // four give address and version of the creation, then of the change.
    MostraAuditoria(tx("USER1"), tx("USER2"), momento("DATA1"), momento("DATA2"), tx("IP"), tx("VERSAO"), tx("IP1"), tx("VERSAO1"));
}

// Returns the number as stored and, if asked, the trimmed name. An unknown code gives empty text
// for both, which the length test in EnviarWhatsApp then turns away.
QString TMudarDados::celularDe(int codigo, QString* nome) const
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME, CELULAR FROM USUARIOS WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    if (nome) *nome = cartaCampo(&q, "A_NOME").trimmed();
    return cartaCampo(&q, "CELULAR");
}

// Sends either the current row of the sent items or what is on the compose page. The second case
// reads the controls, so a message can go out this way before it has been posted.
void TMudarDados::EnviarWhatsApp(bool daPaginaEnviados)
{
    QString nome, celular, assunto, corpo;
    if (daPaginaEnviados) {
        if (!Enviadas->active() || Enviadas->isEmpty()) return;
        nome = cartaCampo(Enviadas, "A_NOME").trimmed();
        celular = cartaCampo(Enviadas, "CELULAR");
        assunto = cartaCampo(Enviadas, "ASSUNTO");
        corpo = cartaCampo(Enviadas, "MENSAGEM");
    } else {
        // The recipient chosen and the text as it shows now.
        const int para = w_Para->currentIndex() >= 0 ? w_Para->currentData().toInt() : 0;
        celular = celularDe(para, &nome);
        assunto = w_Assunto->text();
        corpo = w_Mensagem->toPlainText();
    }
    corpo = text::plainTextOf(corpo);
    // The number must have exactly 11 characters, to which the call below adds "55" in front,
    // making 13. The same warning also stops a message whose text is blank.
    if (celular.size() != 11 || corpo.trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Número do Celular do Destinatário não está preenchido\rImpossivel enviar mensagem"));
        return;
    }
    QString empresa;
    // Each link is tested before the company name is read; if one is absent the name stays empty
    // and the message is still put together.
    if (DadosEmpresa() && DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active() && !DadosEmpresa()->Empresas->isEmpty())
        empresa = regra::tx(DadosEmpresa()->Empresas, "RAZAOSOCIAL").trimmed();
    const QString texto = correio::TextoWhatsApp(empresa, NomeDoUsuario(QString::number(usuario())), nome, assunto, corpo);
    const ResultadoWhatsapp r = Dados()->SendToWhatsapp(LeParametro(QStringLiteral("numerowhatappgw")), QStringLiteral("55") + celular,
                                                        QStringLiteral("xbazmehqfedc"), QStringLiteral("text"), texto, QStringLiteral("S"));
    if (!r.configurado)
        ui::error(QStringLiteral("Atenção seu sistema não esta configurado para enviarmensagens através do whatsapp. Solicite ao seu "
                                 "administradorpara liberar essa funcionabilidade"));
}

void TMudarDados::EnviarGrupo()
{
    if (w_Depto->currentIndex() < 0) {
        ui::warning(QStringLiteral("Selecione o Departamento"));
        return;
    }
    if (w_AssuntoGrupo->text().trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Preencha o Assunto"));
        w_AssuntoGrupo->setFocus();
        return;
    }
    // The selection is read before the list is read again.
    QList<int> selecionados;
    // Codes are collected, not row numbers, because abreDepartamento below reloads the grid and
    // the rows may then stand for other users.
    if (GradeDepto->selectionModel())
        for (const QModelIndex& i : GradeDepto->selectionModel()->selectedRows())
            selecionados << GradeDepto->valueAt(i.row(), QStringLiteral("CODIGO")).toInt();
    // The department is read afresh, so a message to all of it follows the users active now and
    // not those listed when the page was opened.
    abreDepartamento();
    QList<int> todos;
    for (UsuariosDepto->first(); !UsuariosDepto->eof(); UsuariosDepto->next())
        todos << UsuariosDepto->fieldByName(QStringLiteral("CODIGO"))->asInteger();
    // The loop left the query at its end; this puts the grid back on its first row.
    UsuariosDepto->first();
    const QList<int> para = correio::DestinatariosGrupo(todos, selecionados, usuario());
    // Happens, for instance, when the sender is the sole active user of the department. Stopping
    // here matters because GravaGrupo would report success for an empty list.
    if (para.isEmpty()) {
        ui::warning(QStringLiteral("Nenhum destinatário no Departamento"));
        return;
    }
    const QStringList falhas =
        correio::GravaGrupo(usuario(), para, w_AssuntoGrupo->text().trimmed(), correio::CorpoGrupo(w_CorpoGrupo->toPlainText()));
    if (!falhas.isEmpty()) {
        ui::error(QStringLiteral("Mensagens não enviadas: nenhum destinatário recebeu a mensagem.\r") + falhas.join(QLatin1Char('\r')));
        return;
    }
    // The group rows were inserted outside the Carta dataset. They have this user as DE, so they
    // belong in its list and appear once it is read again.
    reabreCarta(QVariant());
    ui::information(QStringLiteral("Mensagens Enviadas com Sucesso!"));
}

// Clears the text and subject but keeps the department and the marked rows, so another message can
// go to the same people.
void TMudarDados::LimparGrupo()
{
    w_CorpoGrupo->clear();
    w_AssuntoGrupo->clear();
}

// Gives the INDICE of the current row on the inbox or sent page, and 0 on the other pages or when
// the list is closed or empty. Callers treat 0 as nothing chosen.
int TMudarDados::indiceSelecionado() const
{
    db::Query* q = Paginas->currentWidget() == PaginaEntrada ? Recebidas : Paginas->currentWidget() == PaginaEnviados ? Enviadas : nullptr;
    if (!q || !q->active() || q->isEmpty()) return 0;
    return q->fieldByName(QStringLiteral("INDICE"))->asInteger();
}

void TMudarDados::ImprimirMensagem()
{
    const int indice = indiceSelecionado();
    if (indice <= 0) {
        ui::information(QStringLiteral("Escolha na lista a mensagem a imprimir."));
        return;
    }
    const report::Document doc = imprimeemail::TImprimeEmail(indice);
    // A document without pages has nothing to show, so the function ends quietly.
    if (doc.pages.empty()) return;
    fichasmedico::mostra(doc, CheckImpressora->isChecked());
}

void TMudarDados::ImprimirRecebidos()
{
    // Takes the dates from the top panel at the moment of the click. The printed list can
    // therefore hold fewer messages than the grid, which shows them for all dates.
    fichasmedico::mostra(imprimeemail::TLista_recebidos(usuario(), w_De->date(), w_Ate->date()), false);
}

void TMudarDados::ImprimirEnviados()
{
    fichasmedico::mostra(imprimeemail::TLista_enviados(usuario(), w_De->date(), w_Ate->date()), false);
}

void TMudarDados::EnviarAcessosEmail()
{
    if (w_Email->text().trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Usuário não possue email cadastrado"));
        return;
    }
    // The rights, one per line, from the institution's account on the
    // administrator's row, as the access control mails them.
    QStringList corpo{QStringLiteral("Prezado(a) ") + w_Usuario->text() + QLatin1Char(','), QString(),
                      QStringLiteral("Seguem os seus acessos ao sistema:"), QString()};
    // A query of its own, separate from Acessos, so the position in the rights grid does not move
    // while the mail is put together.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT PROGRAMA, INCLUIR, ALTERAR, EXCLUIR FROM ACESSOSM WHERE OPERADOR = :CODIGO ORDER BY PROGRAMA"));
    q.setParam(QStringLiteral("CODIGO"), usuario());
    q.open();
    for (; !q.eof(); q.next()) {
        QStringList pode;
        // The commas belong to the words and are joined by a blank: S, N, S gives "pode incluir,
        // pode excluir". With no right granted the line says that the user may just view.
        if (q.field(1)->asString() == QLatin1String("S")) pode << QStringLiteral("pode incluir,");
        if (q.field(2)->asString() == QLatin1String("S")) pode << QStringLiteral("pode alterar,");
        if (q.field(3)->asString() == QLatin1String("S")) pode << QStringLiteral("pode excluir");
        // Names are padded or cut to exactly 38 characters so that the arrows line up in a
        // fixed-width font; a name of 8 letters gets 30 blanks.
        corpo << q.field(0)->asString().trimmed().leftJustified(38, QLatin1Char(' '), true) + QStringLiteral(" -> ") +
                     (pode.isEmpty() ? QStringLiteral("Só visualiza registros") : pode.join(QLatin1Char(' ')));
    }
    q.close();
    // The query is used again for a statement without parameters, so the CODIGO of the first one
    // is removed before it.
    q.clearParams();
    q.setSql(QStringLiteral("SELECT SMTP, SMTPUSERID, SMTPSENHA, EMAIL, PORTAEMAIL, EMAILAUTENTIC, EMAILSSL FROM USUARIOS WHERE CODIGO = 1"));
    q.open();
    // Reads by column position, so the order of the SELECT above is tied to the numbers in the
    // call below; a column added in the middle would shift the settings. Without a row each value
    // is empty.
    const auto c = [&q](int i) { return q.isEmpty() ? QString() : q.field(i)->asString(); };
    const QString r = EnviarPorEMailSSL(c(0), c(1), c(4).toInt(), QStringLiteral("Meus acessos ao sistema"), corpo, c(3),
                                        w_Email->text().trimmed(), c(2), QString(), c(5), c(6));
    if (!r.isEmpty()) ui::information(QStringLiteral("Concluído envio de acessos do usuário!\r") + w_Email->text().trimmed());
}

// Stores the choice as soon as it is made, without waiting for Ok, and commits it at once; Cancela
// therefore does not undo it.
void TMudarDados::EscolheSkin(int indice)
{
    // "Normal" keeps what is stored.
    if (indice <= 0) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("UPDATE USUARIOS SET SKIN = :SKIN WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("SKIN"), w_Skin->itemText(indice).left(100));
    q.setParam(QStringLiteral("CODIGO"), usuario());
    q.execSQL();
    SGBD()->TransFatura->commitRetaining();
}

// Saves the home page, the direct-to-site flag and, if one was typed, the new password, then
// commits and closes the dialog. If the update throws, the dialog stays open with the typed
// values.
void TMudarDados::Ok()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The text is tested untrimmed, so a password made of blanks counts as a new one. The flag
    // decides both whether SENHA appears in the statement and whether its parameter is set; the
    // two have to agree.
    const bool novaSenha = !w_Senha->text().isEmpty();
    // The password is kept as the login compares it: hashed, never as typed.
    q.setSql(QStringLiteral("UPDATE USUARIOS SET HTML = :HTML, DIRETOAOSITE = :DIRETO") +
             (novaSenha ? QStringLiteral(", SENHA = :SENHA") : QString()) + QStringLiteral(" WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("HTML"), w_Html->text().trimmed().left(50));
    q.setParam(QStringLiteral("DIRETO"), w_DiretoAoSite->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    if (novaSenha) q.setParam(QStringLiteral("SENHA"), geraHashSenha(w_Senha->text()));
    q.setParam(QStringLiteral("CODIGO"), usuario());
    q.execSQL();
    SGBD()->TransFatura->commitRetaining();
    // accept() hides the dialog without destroying its controls, so the typed password would
    // otherwise remain in the field.
    w_Senha->clear();
    accept();
}

// Reloads the stored values before closing, so changes that were typed and not saved do not remain
// in the controls.
void TMudarDados::Cancela()
{
    leDadosProprios();
    reject();
}
