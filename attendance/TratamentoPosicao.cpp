/*
 * Shows who has taken responsibility for the current treatment and adds a new entry when a user
 * confirms himself. Posse reads the log through INTER2NO of the treatment shared by the data
 * module, so the page follows that record. Abre and Fecha decide when the log is read, and
 * BitBtn3Click writes an entry with a query of its own, commits it and calls Abre again to show
 * it.
 */
#include "attendance/TratamentoPosicao.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtWidgets/QPushButton>

#include "data/CamposRegra.h"
#include "data/DadosInternacao.h"
#include "data/DadosUsuarios.h"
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
#include "platform/ui/NomesControles.h"
#include "ui_TratamentoPosicao.h"

TFrPosicao::TFrPosicao(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TratamentoPosicao>())
{
    m_ui->setupUi(this);
    ui::marcaEscopoProprio(this);
    DBGrid1 = m_ui->DBGrid1;
    BitBtn3 = m_ui->BitBtn3;
    m_ui->DBEditTratamento->setDataSource(DadosInternacao()->xInter2);
    m_ui->DBEditTratamento->setDataField(QStringLiteral("NOME"));
    m_ui->DBEditTratamento->setReadOnly(true);

    // Both joins are LEFT, so an entry stays in the log even when its user or department is not
    // found. INDICE breaks the tie between two entries with the same DATA, which keeps the newest
    // one on top.
    Posse = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Posse->setObjectName(QStringLiteral("Posse"));
    Posse->setSql(QStringList{QStringLiteral("SELECT P.INDICE, P.DATA, P.INTER2NO, P.USUARIO, U.A_NOME, D.NOME"),
                              QStringLiteral("FROM POSSE P"),
                              QStringLiteral("LEFT JOIN USUARIOS U ON (U.CODIGO = P.USUARIO)"),
                              QStringLiteral("LEFT JOIN DEPTO D ON (D.DEPTO = U.DEPTO)"),
                              QStringLiteral("WHERE P.INTER2NO = :INTER2NO"),
                              QStringLiteral("ORDER BY P.DATA DESC, P.INDICE DESC")});
    Posse->keyFields = QStringLiteral("INDICE");
    Posse->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    // The treatment shown by the window gives the parameter.
    Posse->setMasterSource(DadosInternacao()->xInter2);
    m_fonte = new db::DataSource(Posse, this);
    DBGrid1->setDataSource(m_fonte);
    DBGrid1->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 120},
                         {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 60},
                         {QStringLiteral("A_NOME"), QStringLiteral("Nome"), 220},
                         {QStringLiteral("NOME"), QStringLiteral("Departamento"), 160}});
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn3Click(); }); });
}

TFrPosicao::~TFrPosicao() = default;

// Closing first makes a second call read the log again, which BitBtn3Click relies on after its
// insert. With Inter2 closed there is no key to read by, and the log stays closed.
void TFrPosicao::Abre()
{
    Posse->close();
    if (!DadosInternacao()->Inter2->active()) return;
    Posse->setParam(QStringLiteral("INTER2NO"), DadosInternacao()->Inter2->fieldByName(QStringLiteral("INTER2NO"))->value());
    Posse->open();
}

void TFrPosicao::Fecha() { Posse->close(); }

void TFrPosicao::BitBtn3Click()
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    const QVariant tratamento = parte->active() ? parte->fieldByName(QStringLiteral("INTER2NO"))->value() : QVariant();
    // A treatment not stored yet has no key to log against.
    if (tratamento.isNull() || parte->state() == db::State::Insert) {
        ui::warning(QStringLiteral("Grave o tratamento antes de assumir a responsabilidade por ele."));
        return;
    }
    // ConfirmaAssinatura is a hook of the session; while none is set the button does nothing. It
    // receives the logged user's code and returns the code of whoever confirmed, which is the one
    // stored. Zero or less ends here with nothing written.
    if (!Sessao().ConfirmaAssinatura) return;
    const int usuario = Sessao().ConfirmaAssinatura(regra::inteiro(DadosUsuarios()->Vendedor, "CODIGO"));
    if (usuario <= 0) return;
    db::Query grava(SGBD()->Fatura, SGBD()->TransFatura);
    grava.setSql(QStringLiteral("INSERT INTO POSSE (INTER2NO, DATA, USUARIO) VALUES (:INTER2NO, :DATA, :USUARIO)"));
    grava.setParam(QStringLiteral("INTER2NO"), tratamento);
    grava.setParam(QStringLiteral("DATA"), QDateTime::currentDateTime());
    grava.setParam(QStringLiteral("USUARIO"), usuario);
    grava.execSQL();
    // The commit comes before Abre, so the entry is already stored when the log is read and the
    // message appears.
    SGBD()->TransFatura->commitRetaining();
    Abre();
    ui::information(QStringLiteral("Documentos Assinados com Sucesso!"));
}
