/*
 * Edits the item phrases of MODPRESCRICAO one section at a time. The row chosen in the section
 * list is the value of TIPO: it filters the select and is written into a new record, so a phrase
 * lands in the section on screen. The constructor wires dataset, grid and buttons, then selects
 * the first row, and that change runs ListBox1Click, which opens the data. Changing section posts
 * a pending edit before the dataset is closed and reopened. Each post or delete is committed at
 * once.
 */
#include "prescription/Cad_Pres.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "data/Acessos.h"
#include "data/U_SGBD.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_Pres.h"

const QStringList& TCad_Pres::Secoes()
{
    // The position in this list, counted from 0, is what TIPO stores: "Dietas" is 8. Inserting or
    // reordering an entry would show existing phrases under another section, so a new one belongs
    // at the end.
    static const QStringList s{QStringLiteral("Monitoriazação"),
                               QStringLiteral("Aparelhos Especiais"),
                               QStringLiteral("Materiais Especiais"),
                               QStringLiteral("Controle Ventilatório"),
                               QStringLiteral("Nebulização"),
                               QStringLiteral("Gases"),
                               QStringLiteral("Acessos"),
                               QStringLiteral("Solução/Manutenção e Hidratação"),
                               QStringLiteral("Dietas"),
                               QStringLiteral("Controle do Paciente"),
                               QStringLiteral("Fisioterapia"),
                               QStringLiteral("Exames Laboratóriais"),
                               QStringLiteral("Imagem"),
                               QStringLiteral("Especialidado"),
                               QStringLiteral("Curativo"),
                               QStringLiteral("Procedimentos"),
                               QStringLiteral("Honorários/Avaliações"),
                               QStringLiteral("Controle Glicemico"),
                               QStringLiteral("Fisioterapia Respiratório")};
    return s;
}

TCad_Pres::TCad_Pres(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_Pres>())
{
    m_ui->setupUi(this);
    ListBox1 = m_ui->ListBox1;
    DBGrid1 = m_ui->DBGrid1;
    ListBox1->addItems(Secoes());
    TSGBD& s = *SGBD();
    Modelo = new db::DataSet(s.Fatura, s.TransFatura, this);
    Modelo->setSql(QStringList{QStringLiteral("SELECT * FROM MODPRESCRICAO"), QStringLiteral("WHERE TIPO = :TIPO"), QStringLiteral("ORDER BY INDICE")});
    registro::comandos(Modelo, QStringLiteral("MODPRESCRICAO"), QStringLiteral("INDICE"), {QStringLiteral("TIPO"), QStringLiteral("DESCRICAO")});
    Modelo->setRefreshSql(QStringLiteral("SELECT * FROM MODPRESCRICAO WHERE INDICE = :INDICE"));
    Modelo->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_MODPRESCRICAO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* descricao = Modelo->addField(QStringLiteral("DESCRICAO"));
    descricao->required = true;
    descricao->displayLabel = QStringLiteral("Descrição do item");
    // currentRow is -1 when nothing is selected. qMax turns that into section 0, the same fallback
    // ListBox1Click uses for the filter, so the new phrase belongs to the list shown.
    Modelo->onNewRecord = [this](db::DataSet& ds) { ds.fieldByName(QStringLiteral("TIPO"))->setValue(qMax(0, ListBox1->currentRow())); };
    // The transaction is shared with the rest of the program; the retaining commit stores the
    // phrase and leaves it open for the others.
    Modelo->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    Modelo->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    m_fonte = new db::DataSource(Modelo, this);
    DBGrid1->setDataSource(m_fonte);
    DBGrid1->setColumns({{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do item"), 420}});
    DBGrid1->setEditable(true);
    connect(ListBox1, &QListWidget::currentRowChanged, this, ui::guarded([this] { ListBox1Click(); }));
    const auto editando = [this] { return Modelo->state() == db::State::Edit || Modelo->state() == db::State::Insert; };
    connect(m_ui->Incluir, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireito(this, "INCLUIR");
                if (Modelo->active()) Modelo->append();
            }));
    connect(m_ui->Excluir, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireito(this, "EXCLUIR");
                if (Modelo->active() && !Modelo->isEmpty() && ui::confirm(QStringLiteral("Excluir Registro?"))) Modelo->remove();
            }));
    connect(m_ui->Gravar, &QPushButton::clicked, this, ui::guarded([this, editando] {
                ExigeDireitoDeGravar(this, *Modelo);
                if (editando()) Modelo->post();
            }));
    connect(m_ui->Cancelar, &QPushButton::clicked, this, ui::guarded([this, editando] {
                if (editando()) Modelo->cancel();
            }));
    // This comes last because it fires currentRowChanged: the handler must be connected and the
    // dataset set up, or the window would open with an empty grid.
    ListBox1->setCurrentRow(0);
}

TCad_Pres::~TCad_Pres() = default;

void TCad_Pres::ListBox1Click()
{
    // The pending phrase is posted while its own section is still open, since closing comes next.
    if (Modelo->state() == db::State::Edit || Modelo->state() == db::State::Insert) Modelo->post();
    Modelo->close();
    Modelo->setParam(QStringLiteral("TIPO"), qMax(0, ListBox1->currentRow()));
    Modelo->open();
}
