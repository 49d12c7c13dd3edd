/*
 * Edits the obstetric data of the current attendance and the list of its newborns in one dialog.
 * The two option groups and the number boxes write into the shared dataset CPS1, so the attendance
 * window works on the same record, while the newborns have their own dataset, Filhos, with
 * handwritten SQL and a grid. Each showing reads the newborns again for the current CODIGOCPS and
 * then sets the options from CPS1. A newborn is stored as soon as its row is posted; the
 * attendance is posted by BitBtn1Click, which then closes the dialog.
 */
#include "attendance/InfoInternaMulher.h"
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <utility>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "attendance/Cad_CPS.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/DialogoProprio.h"

namespace {

// One option of a group: valor is the code stored in the column, texto the UTF-8 caption.
struct ObstetricaOpcao {
    const char* valor;
    const char* texto;
};
// The stored code is one more than the position: the sixth entry has index 5 and writes "6". The
// code travels in the button's property, not in its id, so the order here affects only the layout.
constexpr ObstetricaOpcao obstetricaTipos[] = {
    {"1", "Em gestação"},
    {"2", "Aborto"},
    {"3", "Transtorno materno relacionado a gravidez"},
    {"4", "Complicação puerpério"},
    {"5", "Atendimento ao RN na sala de parto"},
    {"6", "Complicação neonatal"},
    {"7", "Bx. peso < 2,5 Kg"},
    {"8", "Parto cesário"},
    {"9", "Parto normal"},
};
constexpr ObstetricaOpcao obstetricaObitos[] = {
    {"1", "Grávida"},
    {"2", "até 42 dias após término da gestação"},
    {"3", "de 43 dias a 12 meses após término gestação"},
};
// One number box: the CPS1 column it edits, its caption and the group box it goes into.
struct ObstetricaNumero {
    const char* campo;
    const char* rotulo;
    int grupo;   // 0 neonatal deaths, 1 other information
};
constexpr ObstetricaNumero obstetricaNumeros[] = {
    {"OBTONEONATAL", "Quant. óbito neonatal precoce", 0},   {"OBTONEONATALTARDIO", "Quant. óbito neonatal tardio", 0},
    {"NASCIDOVIVOS", "Declarado Nasc. Vivos", 1},           {"QUANTNASCVIVOS", "Quant. nasc. Vivos a Termo", 1},
    {"QUANTNASCMORTOS", "Quant. nasc. mortos", 1},          {"QUANTNASCPREMAT", "Quant. nasc. Prematuros", 1},
};

// Without a user in session the stamp is null instead of 0.
QVariant obstetricaUsuario() { return Sessao().UsuarioEmUso.isEmpty() ? QVariant() : QVariant(Sessao().UsuarioEmUso.toInt()); }

// Fills the box row by row and gives each button its code in the property "valor", which the click
// handlers read back. With 3 columns the option at index 5 lands in row 1, column 2 (5 / 3 and 5 %
// 3). The buttons belong to the box, the group to the dialog.
QButtonGroup* obstetricaGrupo(QWidget* dono, QGroupBox* caixa, const char* nome, const ObstetricaOpcao* opcoes, int n, int colunas)
{
    auto* grade = new QGridLayout(caixa);
    auto* grupo = new QButtonGroup(dono);
    grupo->setObjectName(QLatin1String(nome));
    for (int i = 0; i < n; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(opcoes[i].texto), caixa);
        r->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(nome)).arg(i));
        r->setProperty("valor", QLatin1String(opcoes[i].valor));
        grade->addWidget(r, i / colunas, i % colunas);
        grupo->addButton(r, i);
    }
    return grupo;
}

// The single list from which the insert columns, the insert parameters and the update assignments
// are built. The names must be separated by exactly a comma and one space, because the constructor
// splits and replaces on that text. A column shown in the grid is stored only if it is also here.
const char* const obstetricaColunasFilhos =
    "NOME, SEXO, NASC, HORA, SITUACAO, PESO, ALTURA, TIPOPARTO, ALTA, REGNASC, COMPLICACAO, OBITO, REGOBITO, MOTIVOOBITO, PC, PT, CM, "
    "IDADEGESTACIONAL, ENCAMINHAMENTO";

}  // namespace

TInfoInternaMulher::TInfoInternaMulher(QWidget* dono) : QDialog(dono)
{
    setObjectName(QStringLiteral("InfoInternaMulher"));
    setWindowTitle(QStringLiteral("Dados Complementares de Internação Obstétrica"));
    // Bound to the shared CPS1 and not to a copy: what is typed here is at once part of the record
    // that the attendance window holds.
    m_atendimento = new db::DataSource(DadosAtendimento()->CPS1, this);

    auto* tipo = new QGroupBox(QStringLiteral(" Tipo de Internação Obstétrica - 30 Tiss "), this);
    DBRadioGroup1 = obstetricaGrupo(this, tipo, "DBRadioGroup1", obstetricaTipos, 9, 3);
    auto* obito = new QGroupBox(QStringLiteral("Se Óbito em Mulher - 31 Tiss "), this);
    DBRadioGroup2 = obstetricaGrupo(this, obito, "DBRadioGroup2", obstetricaObitos, 3, 3);
    // The option groups are not data-bound controls. Clicks reach the dataset through escolhe, and
    // mostraOpcoes brings the values back.
    connect(DBRadioGroup1, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* b) { ui::runGuarded([this, b] { escolhe("TIPOINTERNAOBSTR", b->property("valor").toString()); }); });
    connect(DBRadioGroup2, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* b) { ui::runGuarded([this, b] { escolhe("OBTOMULHER", b->property("valor").toString()); }); });

    auto* neonatal = new QGroupBox(QStringLiteral("Se Óbito Neonatal "), this);
    auto* outras = new QGroupBox(QStringLiteral("Outras Informações"), this);
    auto* formNeonatal = new QFormLayout(neonatal);
    auto* formOutras = new QFormLayout(outras);
    for (const ObstetricaNumero& n : obstetricaNumeros) {
        auto* e = new ui::DBEdit(n.grupo == 0 ? neonatal : outras);
        e->setObjectName(QStringLiteral("w_") + QLatin1String(n.campo));
        e->setDataSource(m_atendimento);
        e->setDataField(QLatin1String(n.campo));
        (n.grupo == 0 ? formNeonatal : formOutras)->addRow(QString::fromUtf8(n.rotulo), e);
        numeros << e;
    }
    auto* linhaNumeros = new QHBoxLayout;
    linhaNumeros->addWidget(neonatal);
    linhaNumeros->addWidget(outras);

    // The newborns of the admission, typed in the grid.
    TSGBD* s = SGBD();
    // Without a database object the dataset is still created, with no connection, so the rest of
    // the constructor can configure it.
    Filhos = new db::DataSet(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    Filhos->setObjectName(QStringLiteral("Filhos"));
    Filhos->setSql(QStringList{QStringLiteral("SELECT * FROM FILHOS"), QStringLiteral("WHERE CODIGOPAC = :CODIGOCPS"), QStringLiteral("ORDER BY INDICE")});
    const QString colunas = QLatin1String(obstetricaColunasFilhos);
    QString valores = colunas;
    // Turns the column list into parameters: "NOME, SEXO" becomes ":NOME, :SEXO". The replacement
    // puts a colon after each separator, and the prepend supplies the first one.
    valores.replace(QStringLiteral(", "), QStringLiteral(", :")).prepend(QLatin1Char(':'));
    QString atribuicoes;
    // Gives "NOME = :NOME, SEXO = :SEXO, " with a comma left at the end on purpose: the update
    // statement continues directly with USER2 after it.
    for (const QString& c : colunas.split(QStringLiteral(", "))) atribuicoes += c + QStringLiteral(" = :") + c + QStringLiteral(", ");
    Filhos->setInsertSql(QStringLiteral("INSERT INTO FILHOS (INDICE, CODIGOPAC, %1, USER1, DATAUSER1, IP, VERSAO) "
                                        "VALUES (:INDICE, :CODIGOPAC, %2, :USER1, :DATAUSER1, :IP, :VERSAO)")
                             .arg(colunas, valores));
    // The row is found by the key as it was read, and the insert stamps (USER1, DATAUSER1, IP,
    // VERSAO) are not touched by an update.
    Filhos->setModifySql(QStringLiteral("UPDATE FILHOS SET %1USER2 = :USER2, DATAUSER2 = :DATAUSER2, IP1 = :IP1, VERSAO1 = :VERSAO1 "
                                        "WHERE INDICE = :OLD_INDICE")
                             .arg(atribuicoes));
    Filhos->setDeleteSql(QStringLiteral("DELETE FROM FILHOS WHERE INDICE = :OLD_INDICE"));
    Filhos->keyFields = QStringLiteral("INDICE");
    // The key comes from the generator when the row is posted, so the user never types it and a
    // cancelled row needs none.
    Filhos->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_FILHOS"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // CODIGOPAC ties the new row to the current attendance. The select filters on that column, so
    // a row without it would be missing when the list is read again. The stamps record who created
    // the row, when, and from which station and version.
    Filhos->onNewRecord = [](db::DataSet& f) {
        f.fieldByName(QStringLiteral("CODIGOPAC"))->setValue(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->value());
        f.fieldByName(QStringLiteral("USER1"))->setValue(obstetricaUsuario());
        f.fieldByName(QStringLiteral("DATAUSER1"))->setValue(QDateTime::currentDateTime());
        f.fieldByName(QStringLiteral("IP"))->setValue(Arquivos::IPEstacao);
        f.fieldByName(QStringLiteral("VERSAO"))->setValue(Arquivos::VersaoSistema);
    };
    // A change fills the second set of stamps and leaves those of the creation as they are.
    Filhos->beforeEdit = [](db::DataSet& f) {
        f.fieldByName(QStringLiteral("USER2"))->setValue(obstetricaUsuario());
        f.fieldByName(QStringLiteral("DATAUSER2"))->setValue(QDateTime::currentDateTime());
        f.fieldByName(QStringLiteral("IP1"))->setValue(Arquivos::IPEstacao);
        f.fieldByName(QStringLiteral("VERSAO1"))->setValue(Arquivos::VersaoSistema);
    };
    // Dates and times as they are typed in the grid; the weight with its grouping.
    for (const char* c : {"NASC", "ALTA", "OBITO"}) {
        db::Field* f = Filhos->addField(QLatin1String(c));
        f->displayFormat = QStringLiteral("dd/MM/yyyy");
        f->editMask = QStringLiteral("!99/99/9900;1;_");
    }
    db::Field* hora = Filhos->addField(QStringLiteral("HORA"));
    hora->displayFormat = QStringLiteral("hh:mm");
    hora->editMask = QStringLiteral("!90:00;1;_");
    Filhos->addField(QStringLiteral("PESO"))->displayFormat = QStringLiteral("#.##0");
    // Each newborn is stored at once; the list is read again on the same row.
    Filhos->afterPost = [](db::DataSet& f) { receita::gravaEReabre(f); };
    Filhos->afterDelete = [](db::DataSet& f) { receita::gravaEReabre(f); };

    auto* recem = new QGroupBox(QStringLiteral("Recém-nascidos"), this);
    auto* layRecem = new QVBoxLayout(recem);
    DBGrid1 = new ui::DBGrid(recem);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(new db::DataSource(Filhos, this));
    // These are the same columns as in obstetricaColunasFilhos. A new one has to be added in both
    // places to be seen and stored.
    DBGrid1->setColumns({{QStringLiteral("NOME"), QStringLiteral("Nome"), 180},
                         {QStringLiteral("SEXO"), QStringLiteral("Sexo"), 40},
                         {QStringLiteral("NASC"), QStringLiteral("Nascimento"), 80},
                         {QStringLiteral("HORA"), QStringLiteral("Hora"), 50},
                         {QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 60},
                         {QStringLiteral("PESO"), QStringLiteral("Peso (kg,gr)"), 70},
                         {QStringLiteral("ALTURA"), QStringLiteral("Altura (cm)"), 70},
                         {QStringLiteral("TIPOPARTO"), QStringLiteral("Tipo Parto"), 60},
                         {QStringLiteral("ALTA"), QStringLiteral("Alta em"), 80},
                         {QStringLiteral("REGNASC"), QStringLiteral("Reg. Nasc"), 100},
                         {QStringLiteral("COMPLICACAO"), QStringLiteral("Complicação"), 70},
                         {QStringLiteral("OBITO"), QStringLiteral("Obito"), 80},
                         {QStringLiteral("REGOBITO"), QStringLiteral("Reg. de Obito"), 100},
                         {QStringLiteral("MOTIVOOBITO"), QStringLiteral("Motivo Obito"), 70},
                         {QStringLiteral("PC"), QStringLiteral("PC"), 40},
                         {QStringLiteral("PT"), QStringLiteral("PT"), 40},
                         {QStringLiteral("CM"), QStringLiteral("CM"), 40},
                         {QStringLiteral("IDADEGESTACIONAL"), QStringLiteral("Idade Gestacional"), 90},
                         {QStringLiteral("ENCAMINHAMENTO"), QStringLiteral("Encaminhamento"), 110}});
    DBGrid1->setEditable(true);
    DBGrid1->setTitleColor(QColor(QStringLiteral("navy")));
    layRecem->addWidget(DBGrid1);

    BitBtn1 = new QPushButton(QStringLiteral("Concluir Informação"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tipo);
    lay->addWidget(obito);
    lay->addLayout(linhaNumeros);
    // The stretch of 1 gives the newborns' grid the extra height when the dialog grows.
    lay->addWidget(recem, 1);
    lay->addWidget(BitBtn1, 0, Qt::AlignRight);
    resize(900, 640);
}

void TInfoInternaMulher::showEvent(QShowEvent* e)
{
    // The reading is done on showing and not in the constructor because the dialog is kept between
    // uses and the current attendance may be another one by then.
    QDialog::showEvent(e);
    ui::runGuarded([this] { FormActivate(); });
}

void TInfoInternaMulher::FormActivate()
{
    Filhos->close();
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    // The query is closed first so that the new key takes effect on opening. With CPS1 closed or
    // empty the key is 0, which still lets the query open.
    Filhos->setParam(QStringLiteral("CODIGOCPS"), cps1->active() && !cps1->isEmpty() ? cps1->fieldByName(QStringLiteral("CODIGOCPS"))->value()
                                                                                      : QVariant(0));
    Filhos->open();
    mostraOpcoes();
}

void TInfoInternaMulher::mostraOpcoes()
{
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    // While the flag is set escolhe returns at once, so showing the stored options cannot put the
    // attendance into edit or write a value back.
    m_lendo = true;
    for (auto [grupo, campo] : {std::pair{DBRadioGroup1, "TIPOINTERNAOBSTR"}, std::pair{DBRadioGroup2, "OBTOMULHER"}}) {
        ui::showChoiceOf(grupo, db::columnText(cps1, campo));
    }
    m_lendo = false;
}

void TInfoInternaMulher::escolhe(const char* campo, const QString& valor)
{
    // A choice is dropped while the options are being shown or when there is no attendance to hold
    // it. From Browse the record goes into edit first; a record already being edited or inserted
    // just takes the value.
    if (m_lendo) return;
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    if (!cps1->active() || cps1->isEmpty()) return;
    if (cps1->state() == db::State::Browse) cps1->edit();
    cps1->fieldByName(QLatin1String(campo))->setValue(valor);
}

void TInfoInternaMulher::BitBtn1Click()
{
    // The newborn still being typed is posted first, then the attendance. If either post throws,
    // accept is not reached and the dialog stays open with the data.
    if (Filhos->active() && Filhos->state() != db::State::Browse) Filhos->post();
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    if (cps1->active() && (cps1->state() == db::State::Edit || cps1->state() == db::State::Insert)) cps1->post();
    accept();
}

namespace obstetrica {

void Liga(TCad_CPS* janela)
{
    auto* botao = janela->findChild<QPushButton*>(QStringLiteral("BotaoObstetrica"));
    // A window without this button is left as it is, so the call needs no check by the caller.
    if (!botao) return;
    QObject::connect(botao, &QPushButton::clicked, janela, [janela] {
        ui::runGuarded([janela] {
            auto* dialogo = ui::dialogoProprio<TInfoInternaMulher>(janela);
            dialogo->exec();
        });
    });
}

// Both conditions must hold: "8" with type 3 shows the button, "8" with type 5 does not, nor does
// "1" with type 3. The text is trimmed first, so padding from the column does not matter.
bool Visivel(const QString& tipoAtend1, int tipo)
{
    const QString t = tipoAtend1.trimmed();
    return (t == QLatin1String("8") || t == QLatin1String("9")) && (tipo == 3 || tipo == 7 || tipo == 9);
}

}  // namespace obstetrica
