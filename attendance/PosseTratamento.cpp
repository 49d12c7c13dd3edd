/*
 * Shows who has held responsibility for the current treatment and lets a user add himself to that
 * log. The tab change hooked by Liga drives abre and fecha, so the query Posse is read when its
 * page comes up and closed when it goes. The treatment is not kept here: each opening and each
 * click reads INTER2NO again from the shared Inter2. Taking responsibility inserts a POSSE row,
 * commits it and runs abre again, so the grid shows what the database holds.
 */
#include "attendance/PosseTratamento.h"
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "data/CamposRegra.h"
#include "data/DadosInternacao.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// The key of the treatment shown, 0 while it has none (not stored yet).
int posseTratamentoAtual()
{
    // A closed or empty Inter2 has no current record to read a field from, so both are tested
    // before fieldByName.
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (!parte->active() || parte->isEmpty()) return 0;
    return parte->fieldByName(QStringLiteral("INTER2NO"))->asInteger();
}

}  // namespace

TFrPosseTratamento::TFrPosseTratamento(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Posicao"));
    Posse = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The left joins keep a log row even when its user or department is not found; the names are
    // then null. The department is the one the user has now, not the one he had when he took the
    // treatment. INDICE DESC settles rows with the same DATA.
    Posse->setSql(QStringList{QStringLiteral("SELECT P.INDICE, P.DATA, P.INTER2NO, P.USUARIO, U.A_NOME, D.NOME"), QStringLiteral("FROM POSSE P"),
                              QStringLiteral("LEFT JOIN USUARIOS U ON ( U.CODIGO = P.USUARIO )"),
                              QStringLiteral("LEFT JOIN DEPTO D ON ( D.DEPTO = U.DEPTO )"), QStringLiteral("WHERE P.INTER2NO = :INTER2NO"),
                              QStringLiteral("ORDER BY P.DATA DESC, P.INDICE DESC")});
    auto* raiz = new QVBoxLayout(this);
    auto* caixa = new QGroupBox(QStringLiteral("Quem esta Com o Tratamento Atual"), this);
    auto* lay = new QVBoxLayout(caixa);
    auto* linha = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Tratamento"), caixa);
    w_NomeTratamento = new QLineEdit(caixa);
    w_NomeTratamento->setObjectName(QStringLiteral("w_NomeTratamento"));
    w_NomeTratamento->setReadOnly(true);
    rotulo->setBuddy(w_NomeTratamento);
    linha->addWidget(rotulo);
    linha->addWidget(w_NomeTratamento, 1);
    lay->addLayout(linha);
    auto* grade = new ui::DBGrid(caixa);
    grade->setObjectName(QStringLiteral("DBGridPosse"));
    grade->setDataSource(new db::DataSource(Posse, caixa));
    grade->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 120},
                       {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 60},
                       {QStringLiteral("A_NOME"), QStringLiteral("Nome"), 220},
                       {QStringLiteral("NOME"), QStringLiteral("Departamento"), 160}});
    lay->addWidget(grade, 1);
    BitBtn3 = new QPushButton(QStringLiteral("Assumir Responsabilidade pelo Tratamento"), caixa);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // An exception must not travel through Qt's signal delivery, so the click runs inside
    // runGuarded.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn3Click(); }); });
    lay->addWidget(BitBtn3, 0, Qt::AlignRight);
    raiz->addWidget(caixa);
}

// Refreshes the name and the log together, so both belong to the same treatment. It also serves as
// the reload after BitBtn3Click.
void TFrPosseTratamento::abre()
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    // Cleared first, so that a treatment without a name, or no treatment, does not leave the
    // previous name standing.
    w_NomeTratamento->clear();
    if (parte->active() && !parte->isEmpty()) {
        db::Query nome;
        NaPrincipal(nome);
        nome.setSql(QStringLiteral("SELECT NOME FROM TRATAMENTO WHERE TRATAMENTO = :TRATAMENTO"));
        nome.setParam(QStringLiteral("TRATAMENTO"), parte->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger());
        nome.open();
        if (!nome.isEmpty()) w_NomeTratamento->setText(nome.field(0)->asString().trimmed());
    }
    // The query is closed and opened again so that it runs with the new key. Without a stored
    // treatment the key is 0, for which BitBtn3Click refuses to write rows.
    Posse->close();
    Posse->setParam(QStringLiteral("INTER2NO"), posseTratamentoAtual());
    Posse->open();
    if (db::Field* f = Posse->findField(QStringLiteral("DATA"))) f->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
}

void TFrPosseTratamento::fecha() { Posse->close(); }

void TFrPosseTratamento::BitBtn3Click()
{
    // The key is taken once, before the confirmation, so the row goes to the treatment that was
    // current at the click.
    const int tratamento = posseTratamentoAtual();
    if (tratamento <= 0)
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Grave o tratamento antes de assumir a responsabilidade por ele."));
    // The user logged is the one the confirmation returns. With no confirmation function set, or a
    // result of 0 or less, the method ends without writing or showing a message.
    const int usuario = Sessao().ConfirmaAssinatura ? Sessao().ConfirmaAssinatura() : 0;
    if (usuario <= 0) return;
    // The key from the generator at the insert: two stations never share one.
    const qint64 indice = SGBD()->Fatura->nextValue(QStringLiteral("GEN_POSSE"));
    db::Query grava;
    NaPrincipal(grava);
    grava.setSql(QStringLiteral("INSERT INTO POSSE (INDICE, INTER2NO, DATA, USUARIO) VALUES (:INDICE, :INTER2NO, :DATA, :USUARIO)"));
    grava.setParam(QStringLiteral("INDICE"), indice);
    grava.setParam(QStringLiteral("INTER2NO"), tratamento);
    grava.setParam(QStringLiteral("DATA"), QDateTime::currentDateTime());
    grava.setParam(QStringLiteral("USUARIO"), usuario);
    grava.execSQL();
    // The commit comes before the reload and the success message, so neither speaks of a row that
    // is not yet stored.
    SGBD()->TransFatura->commitRetaining();
    abre();
    // Reopening loses the position in the list. The new row is sought by its key, since stations
    // with different clocks can leave it below the top.
    Posse->locate(QStringLiteral("INDICE"), {indice});
    ui::information(QStringLiteral("Documentos Assinados com Sucesso!"));
}

namespace posse {

void Liga(QTabWidget* paginas)
{
    auto* pagina = new TFrPosseTratamento(paginas);
    paginas->addTab(pagina, QStringLiteral("Posição"));
    // With the page as context object the connection ends when the page is destroyed, so the
    // captured pointer is not used afterwards. Changes between two other pages also arrive here
    // and just call fecha.
    QObject::connect(paginas, &QTabWidget::currentChanged, pagina, [paginas, pagina] {
        ui::runGuarded([paginas, pagina] {
            if (paginas->currentWidget() == pagina)
                pagina->abre();
            else
                pagina->fecha();
        });
    });
}

}  // namespace posse
