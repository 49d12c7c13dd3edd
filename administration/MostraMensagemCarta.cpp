/*
 * Shows the logged user the internal messages addressed to him and lets him tick them as read.
 * Abre loads the list according to the check box, and mostraAtual fills the panes below from the
 * grid's current row; it runs after each load, on a change of record and on a change of tab.
 * Ticking LIDA is the one edit possible, and posting it commits at once.
 */
#include "administration/MostraMensagemCarta.h"

#include <QtCore/QStringList>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/BancoImagens.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/text/Rtf.h"
#include "platform/ui/CheckDBGrid.h"
#include "platform/ui/ErrorHandler.h"

TMostraMensagemCarta::TMostraMensagemCarta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MostraMensagemCarta"));
    setWindowTitle(QStringLiteral("Mostra Mensagens Recebidas"));
    resize(900, 600);
    TSGBD& s = *SGBD();
    Mensagens = new db::DataSet(s.Fatura, s.TransFatura, this);
    Mensagens->setObjectName(QStringLiteral("Mensagens"));
    // The empty fourth line is the place where Abre puts the unread condition, by its index 3; a
    // line added above it would shift that index.
    Mensagens->setSql(QStringList{QStringLiteral("SELECT C.INDICE, C.PARA, C.DE, C.ASSUNTO, C.DATA1, C.MENSAGEM, C.LIDA, U.A_NOME FROM CARTA C"),
                                  QStringLiteral("LEFT JOIN USUARIOS U ON (U.CODIGO = C.DE)"), QStringLiteral("WHERE C.PARA = :PARA"),
                                  QString(), QStringLiteral("ORDER BY C.DATA1 DESC")});
    Mensagens->keyFields = QStringLiteral("INDICE");
    // Only the recipient marks his own message.
    Mensagens->setModifySql(QStringLiteral("UPDATE CARTA SET LIDA = :LIDA WHERE INDICE = :OLD_INDICE AND PARA = :OLD_PARA"));
    // Fetches the row by INDICE alone, without the list's conditions, so a message just marked as
    // read can still be refreshed while only unread ones are listed.
    Mensagens->setRefreshSql(QStringList{QStringLiteral("SELECT C.INDICE, C.PARA, C.DE, C.ASSUNTO, C.DATA1, C.MENSAGEM, C.LIDA, U.A_NOME "
                                                        "FROM CARTA C"),
                                         QStringLiteral("LEFT JOIN USUARIOS U ON (U.CODIGO = C.DE)"), QStringLiteral("WHERE C.INDICE = :INDICE")}
                                 .join(QLatin1Char('\n')));
    Mensagens->addField(QStringLiteral("DATA1"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    // LIDA is left out on purpose: it is the only column that the update writes.
    for (const char* c : {"INDICE", "PARA", "DE", "ASSUNTO", "DATA1", "MENSAGEM", "A_NOME"}) Mensagens->addField(QLatin1String(c))->readOnly = true;
    // The retaining commit saves the mark at once and keeps the transaction's context, so the list
    // can stay open. It covers everything pending on TransFatura, not just this row.
    Mensagens->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    xMensagens = new db::DataSource(Mensagens, this);

    auto* raiz = new QVBoxLayout(this);
    SomenteNaoLidas = new QCheckBox(QStringLiteral("Somente as não Lidas"), this);
    SomenteNaoLidas->setObjectName(QStringLiteral("SomenteNaoLidas"));
    // Set before the signal is connected, so it does not load the list; the first load is the Abre
    // at the end.
    SomenteNaoLidas->setChecked(true);
    raiz->addWidget(SomenteNaoLidas);
    Grade = new ui::CheckDBGrid(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setDataSource(xMensagens);
    Grade->allowAppend = false;
    Grade->setEditable(true);
    Grade->setColumns({{QStringLiteral("LIDA"), QStringLiteral("Lida"), 45},
                       {QStringLiteral("A_NOME"), QStringLiteral("De"), 240},
                       {QStringLiteral("ASSUNTO"), QStringLiteral("Assunto"), 400},
                       {QStringLiteral("DATA1"), QStringLiteral("Data"), 120}});
    Grade->setCheckColumn(0, ui::CheckColumn{true});
    for (const char* c : {"A_NOME", "ASSUNTO", "DATA1"}) Grade->setFieldReadOnly(QLatin1String(c), true);
    raiz->addWidget(Grade, 2);
    Abas = new QTabWidget(this);
    Abas->setObjectName(QStringLiteral("Abas"));
    Corpo = new QPlainTextEdit(Abas);
    Corpo->setObjectName(QStringLiteral("Corpo"));
    Corpo->setReadOnly(true);
    Abas->addTab(Corpo, QStringLiteral("Mensagem"));
    auto* abaAnexos = new QWidget(Abas);
    Anexos = new TBancoImagens(abaAnexos);
    Anexos->setObjectName(QStringLiteral("Anexos"));
    (new QVBoxLayout(abaAnexos))->addWidget(Anexos);
    // This must remain the second tab, as mostraAtual recognises the attachments by index 1.
    Abas->addTab(abaAnexos, QStringLiteral("Anexo(s)"));
    raiz->addWidget(Abas, 1);
    auto* barra = new QHBoxLayout;
    barra->addStretch();
    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("BotaoFechar"));
    fechar->setAutoDefault(false);
    barra->addWidget(fechar);
    raiz->addLayout(barra);

    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(SomenteNaoLidas, &QCheckBox::toggled, this, [this] { ui::runGuarded([this] { Abre(); }); });
    connect(xMensagens, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { mostraAtual(); }); });
    connect(Abas, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { mostraAtual(); }); });
    ui::runGuarded([this] { Abre(); });
}

TMostraMensagemCarta::~TMostraMensagemCarta()
{
    // The child objects outlive this body, so a cancel below could still announce a record change
    // to a dialog half gone. The signal is cut first, then the commit hook, and last an edit not
    // yet posted is dropped.
    xMensagens->disconnect(this);
    Mensagens->afterPost = nullptr;
    if (Mensagens->active() && Mensagens->state() == db::State::Edit) Mensagens->cancel();
}

// The query is closed before its text changes. IS DISTINCT FROM also counts a null LIDA as unread,
// where a plain <> would lose that row: null and 'N' are listed, 'S' is not.
void TMostraMensagemCarta::Abre()
{
    Mensagens->close();
    // Only unread: by LIDA alone, whoever sent it.
    Mensagens->setSqlLine(3, SomenteNaoLidas->isChecked() ? QStringLiteral("AND C.LIDA IS DISTINCT FROM 'S'") : QString());
    // The session keeps the user as text; " 12 " becomes 12, and a text that is no number becomes
    // 0.
    Mensagens->setParam(QStringLiteral("PARA"), Sessao().UsuarioEmUso.trimmed().toInt());
    Mensagens->open();
    // Called directly too, so that an empty result clears the message shown before.
    mostraAtual();
}

void TMostraMensagemCarta::mostraAtual()
{
    const bool temLinha = Mensagens->active() && !Mensagens->isEmpty();
    const db::Field* m = temLinha ? Mensagens->fieldByName(QStringLiteral("MENSAGEM")) : nullptr;
    Corpo->setPlainText(m && !m->isNull() ? text::plainTextOf(m->asString()).replace(QLatin1Char('\r'), QLatin1Char('\n')) : QString());
    // Attachments are looked up only while their tab is in front, which spares that work when
    // moving through the list; changing tab calls this again. Message 57 has the key "MSM57".
    if (Abas->currentIndex() == 1)
        Anexos->AbreImagens(temLinha ? QStringLiteral("MSM") + Mensagens->fieldByName(QStringLiteral("INDICE"))->asString() : QString());
}
