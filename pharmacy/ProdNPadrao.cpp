#include "pharmacy/ProdNPadrao.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QPushButton>

#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_ProdNPadrao.h"

TProdNPadrao::TProdNPadrao(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TProdNPadrao>())
{
    m_ui->setupUi(this);
    DBGrid1 = m_ui->DBGrid1;
    DBEdit2 = m_ui->DBEdit2;
    DBEdit3 = m_ui->DBEdit3;
    DBEdit4 = m_ui->DBEdit4;
    Incluir = m_ui->Incluir;
    Gravar = m_ui->Gravar;
    Fechar = m_ui->Fechar;
    TSGBD& s = *SGBD();
    ProdNPadrao = new db::DataSet(s.Fatura, s.TransFatura, this);
    ProdNPadrao->setObjectName(QStringLiteral("ProdNPadrao"));
    ProdNPadrao->setSql(QStringLiteral("SELECT * FROM PRODNPADRAO WHERE PRESCRICAO = :PRESCRICAO ORDER BY INDICE"));
    ProdNPadrao->keyFields = QStringLiteral("INDICE");
    ProdNPadrao->setInsertSql(QStringLiteral("INSERT INTO PRODNPADRAO (INDICE, PRESCRICAO, NOMEGEN, POSOLOGIA, JUSTIFICATIVA, DATAHORA, USUARIO) "
                                             "VALUES (:INDICE, :PRESCRICAO, :NOMEGEN, :POSOLOGIA, :JUSTIFICATIVA, :DATAHORA, :USUARIO)"));
    ProdNPadrao->setModifySql(QStringLiteral("UPDATE PRODNPADRAO SET NOMEGEN = :NOMEGEN, POSOLOGIA = :POSOLOGIA, JUSTIFICATIVA = :JUSTIFICATIVA "
                                             "WHERE INDICE = :OLD_INDICE"));
    ProdNPadrao->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PRODNPADRAO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    ProdNPadrao->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "PRESCRICAO", NumeroPrescricao);
        regra::poe(&ds, "DATAHORA", QDateTime::currentDateTime());
        regra::poe(&ds, "USUARIO", Sessao().UsuarioEmUso.trimmed().toInt());
    };
    ProdNPadrao->afterPost = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    auto* fonte = new db::DataSource(ProdNPadrao, this);
    const struct {
        ui::DBEdit* e;
        const char* campo;
    } edicoes[] = {{DBEdit2, "NOMEGEN"}, {DBEdit3, "POSOLOGIA"}, {DBEdit4, "JUSTIFICATIVA"}};
    for (const auto& e : edicoes) {
        e.e->setDataSource(fonte);
        e.e->setDataField(QLatin1String(e.campo));
    }
    DBGrid1->setDataSource(fonte);
    DBGrid1->setColumns({{QStringLiteral("NOMEGEN"), QStringLiteral("Medicamento"), 240},
                         {QStringLiteral("POSOLOGIA"), QStringLiteral("Posologia"), 100},
                         {QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 120}});
    LigaPintaLinhasGrade(*DBGrid1);
    // Not while the dataset goes away with the dialog (its widgets went first).
    connect(fonte, &db::DataSource::stateChanged, this, [this, fonte] {
        if (fonte->dataSet()) botoes();
    });
    connect(Incluir, &QPushButton::clicked, this, ui::guarded([this] {
                ProdNPadrao->append();
                DBEdit2->setFocus();
            }));
    connect(Gravar, &QPushButton::clicked, this, ui::guarded([this] {
                for (ui::DBEdit* e : {DBEdit2, DBEdit3, DBEdit4})
                    if (!e->commit()) return;
                ProdNPadrao->checkBrowseMode();
            }));
    connect(Fechar, &QPushButton::clicked, this, &QDialog::reject);
}

TProdNPadrao::~TProdNPadrao() = default;

void TProdNPadrao::abre(int numero)
{
    NumeroPrescricao = numero;
    ProdNPadrao->close();
    ProdNPadrao->setParam(QStringLiteral("PRESCRICAO"), numero);
    ProdNPadrao->open();
    botoes();
}

void TProdNPadrao::botoes()
{
    const bool editando = ProdNPadrao->active() && ProdNPadrao->state() != db::State::Browse;
    Incluir->setEnabled(ProdNPadrao->active() && !editando);
    Gravar->setEnabled(editando);
}

void TProdNPadrao::done(int r)
{
    if (ProdNPadrao->active() && ProdNPadrao->state() != db::State::Browse) ui::runGuarded([this] { ProdNPadrao->cancel(); });
    QDialog::done(r);
}
