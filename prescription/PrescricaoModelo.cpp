#include "prescription/PrescricaoModelo.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtWidgets/QPushButton>

#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/Dados.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_PrescricaoModelo.h"

TPrescricaoModelo::TPrescricaoModelo(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TPrescricaoModelo>())
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    Modelos = new db::DataSet(s.Fatura, s.TransFatura, this);
    Modelos->setObjectName(QStringLiteral("Modelos"));
    Modelos->setSql(QStringLiteral("SELECT INDICE, TITULO, PRESCRICAO, A_MEDICOS, TODOS FROM PRESCRICAOMODELO "
                                   "WHERE COALESCE(A_MEDICOS, 0) = :A_MEDICOS ORDER BY TITULO"));
    Modelos->keyFields = QStringLiteral("INDICE");
    Modelos->setInsertSql(QStringLiteral("INSERT INTO PRESCRICAOMODELO (INDICE, TITULO, PRESCRICAO, A_MEDICOS, TODOS) "
                                         "VALUES (:INDICE, :TITULO, :PRESCRICAO, :A_MEDICOS, :TODOS)"));
    Modelos->setModifySql(QStringLiteral("UPDATE PRESCRICAOMODELO SET TITULO = :TITULO, PRESCRICAO = :PRESCRICAO, TODOS = :TODOS "
                                         "WHERE INDICE = :OLD_INDICE"));
    Modelos->setDeleteSql(QStringLiteral("DELETE FROM PRESCRICAOMODELO WHERE INDICE = :OLD_INDICE"));
    Modelos->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PRESCRICAOMODELO"), 1,
                               db::DataSet::GeneratorField::Apply::OnPost};
    Modelos->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "A_MEDICOS", medico());
        regra::poe(&ds, "PRESCRICAO", w_Prescricao);
        regra::poe(&ds, "TODOS", QStringLiteral("N"));
    };
    Modelos->beforePost = [](db::DataSet& ds) {
        // A model needs its title and its prescription.
        if (regra::tx(&ds, "TITULO").trimmed().isEmpty()) {
            ui::warning(QStringLiteral("Informe o Titulo da Prescrição Modelo."));
            throw db::Abort();
        }
        if (regra::inteiro(&ds, "PRESCRICAO") <= 0) {
            ui::warning(QStringLiteral("Informe a Prescrição do Modelo."));
            throw db::Abort();
        }
    };
    Modelos->afterPost = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    Modelos->afterDelete = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    auto* fonte = new db::DataSource(Modelos, this);
    const struct {
        ui::DBEdit* e;
        const char* campo;
    } edicoes[] = {{m_ui->w_Titulo, "TITULO"}, {m_ui->w_PrescricaoModelo, "PRESCRICAO"}, {m_ui->w_Todos, "TODOS"}};
    for (const auto& e : edicoes) {
        e.e->setDataSource(fonte);
        e.e->setDataField(QLatin1String(e.campo));
    }
    m_ui->w_Titulo->setMaxLength(40);
    m_ui->w_Todos->setMaxLength(1);
    m_ui->DBGrid1->setDataSource(fonte);
    m_ui->DBGrid1->setColumns({{QStringLiteral("TITULO"), QStringLiteral("Titulo da Prescrição Modelo"), 300},
                               {QStringLiteral("PRESCRICAO"), QStringLiteral("Prescrição"), 90},
                               {QStringLiteral("TODOS"), QStringLiteral("Todos"), 50}});
    LigaPintaLinhasGrade(*m_ui->DBGrid1);
    connect(fonte, &db::DataSource::stateChanged, this, [this, fonte] {
        if (fonte->dataSet()) botoes();
    });
    connect(m_ui->NovoModelo, &QPushButton::clicked, this, ui::guarded([this] { NovoModeloClick(); }));
    connect(m_ui->Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(m_ui->Cancelar, &QPushButton::clicked, this, ui::guarded([this] { Modelos->cancel(); }));
    connect(m_ui->Fechar, &QPushButton::clicked, this, &QDialog::reject);
}

TPrescricaoModelo::~TPrescricaoModelo() = default;

int TPrescricaoModelo::medico() const { return Dados()->medicoatualsistema.trimmed().toInt(); }

void TPrescricaoModelo::abre()
{
    Modelos->close();
    Modelos->setParam(QStringLiteral("A_MEDICOS"), medico());
    Modelos->open();
    // Only the administrator sees the flag that offers a model to everyone.
    m_ui->w_Todos->setVisible(Sessao().UsuarioEmUso.trimmed() == QLatin1String("1"));
    m_ui->LabelTodos->setVisible(m_ui->w_Todos->isVisible());
    botoes();
}

void TPrescricaoModelo::NovoModeloClick()
{
    Modelos->append();
    m_ui->w_Titulo->setFocus();
}

void TPrescricaoModelo::ConfirmarClick()
{
    for (ui::DBEdit* e : {m_ui->w_Titulo, m_ui->w_PrescricaoModelo, m_ui->w_Todos})
        if (!e->commit()) return;
    Modelos->checkBrowseMode();
}

void TPrescricaoModelo::botoes()
{
    const bool editando = Modelos->active() && Modelos->state() != db::State::Browse;
    m_ui->NovoModelo->setEnabled(Modelos->active() && !editando);
    m_ui->Confirmar->setEnabled(editando);
    m_ui->Cancelar->setEnabled(editando);
}

void TPrescricaoModelo::done(int r)
{
    if (Modelos->active() && Modelos->state() != db::State::Browse) ui::runGuarded([this] { Modelos->cancel(); });
    QDialog::done(r);
}
