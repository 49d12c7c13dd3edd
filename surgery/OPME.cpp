/*
 * Builds the datasets of the OPME and OPMEP requests and runs the two windows that edit and print
 * them. The functions in opme give each dataset its statements, masks, key generator and the rules
 * for new and saved rows. TJanelaOPME binds a form to its dataset and handles the patient list,
 * the CID lookup and the date clear, while the derived windows copy the patient's data and print.
 * A derived constructor must set up its form, then create Registro, then call montaOPME, which
 * makes the xRegistro that later bindings need. During an edit, a change of CODIGOPAC leads
 * through the field's onChange to preenchePaciente.
 */
#include "surgery/OPME.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Navegacao.h"
#include "data/U_SGBD.h"
#include "lookups/ConsultaCID.h"
#include "patients/ConsultaListaPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "surgery/AutorizacaoMat.h"
#include "surgery/Ficha_OPME.h"
#include "ui_OPME.h"
#include "ui_OPMEPLANSERV.h"

namespace opme {

namespace {

// A null database stands for the shared Fatura connection.
db::Database* opmeBanco(db::Database* banco) { return banco ? banco : SGBD()->Fatura; }
// The choice follows the database, not the transaction: without a database a given transaction is
// ignored, so that the two come from the same connection. A caller that gives a database must give
// its transaction as well.
db::Transaction* opmeTrans(db::Database* banco, db::Transaction* trans) { return banco ? trans : SGBD()->TransFatura; }

// The names go into the generated statements, so they must match the table exactly. The list comes
// to 58 columns: 9 fixed, 9 procedures of three columns, 8 materials of two, and 6 at the end.
QStringList opmeColunas()
{
    QStringList c{QStringLiteral("INDICE"), QStringLiteral("CODIGOPAC"),    QStringLiteral("NOMEPAC"),      QStringLiteral("MEDICO"),
                  QStringLiteral("CREMEB"), QStringLiteral("ESPECIALIDADE"), QStringLiteral("TIPOCIRURGIA"), QStringLiteral("PREVISAO"),
                  QStringLiteral("CID")};
    for (int i = 1; i <= 9; ++i)
        c << QStringLiteral("CODIGOPROC%1").arg(i) << QStringLiteral("QTDPROC%1").arg(i) << QStringLiteral("PROCDESCR%1").arg(i);
    for (int i = 1; i <= 8; ++i) c << QStringLiteral("QTDMAT%1").arg(i) << QStringLiteral("DESCRMAT%1").arg(i);
    c << QStringLiteral("MARCA") << QStringLiteral("RELATORIO") << QStringLiteral("USER1") << QStringLiteral("DATASINC1") << QStringLiteral("USER2")
      << QStringLiteral("DATASINC2");
    return c;
}

QStringList opmepColunas()
{
    QStringList c{QStringLiteral("INDICE"),   QStringLiteral("CODIGOPAC"),    QStringLiteral("NOMEPAC"),  QStringLiteral("MATRICULA"),
                  QStringLiteral("CONVENIO"), QStringLiteral("CODAMB"),       QStringLiteral("PROCEDIMENTO"), QStringLiteral("DATACIRURGIA"),
                  QStringLiteral("CID"),      QStringLiteral("SENHA"),        QStringLiteral("CONTATO"),  QStringLiteral("TELEFONE"),
                  QStringLiteral("FORNECEDOR"), QStringLiteral("TELEFONEFORNEC"), QStringLiteral("MARGEMCOMERCIAL")};
    // Ten material lines, of which the first has no number: QTD, then QTD1 to QTD9. The last line
    // breaks the pattern with ANVIS9, and the name must stay so here because it goes into the SQL.
    for (int i = 0; i <= 9; ++i) {
        const QString n = i == 0 ? QString() : QString::number(i);
        c << QStringLiteral("QTD") + n << QStringLiteral("DESCRICAO") + n << QStringLiteral("MARCA") + n
          << (i == 9 ? QStringLiteral("ANVIS9") : QStringLiteral("ANVISA") + n) << QStringLiteral("UNITARIO") + n;
    }
    c << QStringLiteral("MEDICO") << QStringLiteral("CREMEB") << QStringLiteral("ESPECIALIDADE") << QStringLiteral("USER1")
      << QStringLiteral("DATASINC1") << QStringLiteral("USER2") << QStringLiteral("DATASINC2");
    return c;
}

// What both tables share: one request by its WHERE line (the third), the
// key drawn at the post, the patient required, the stamps of every save.
db::DataSet* opmeConjunto(const QString& tabela, const QStringList& colunas, db::Database* banco,
                          db::Transaction* trans, QObject* dono)
{
    auto* ds = new db::DataSet(opmeBanco(banco), opmeTrans(banco, trans), dono);
    ds->setObjectName(tabela);
    // With (1=0) the select gives the columns but no row, until the third line is replaced by a
    // real condition. That line must therefore stay an entry of its own in the list.
    ds->setSql(QStringList{QStringLiteral("SELECT O.*"), QStringLiteral("FROM ") + tabela + QStringLiteral(" O"), QStringLiteral("WHERE (1=0)")});
    registro::comandos(ds, tabela, QStringLiteral("INDICE"), colunas);
    ds->setRefreshSql(QStringLiteral("SELECT O.* FROM ") + tabela + QStringLiteral(" O WHERE O.INDICE = :INDICE"));
    db::Field* paciente = ds->addField(QStringLiteral("CODIGOPAC"));
    paciente->required = true;
    paciente->displayLabel = QStringLiteral("Paciente");
    // The mask raises the letter to upper case, demands two digits and allows a third, so J18 and
    // J189 both fit.
    ds->addField(QStringLiteral("CID"))->editMask = QStringLiteral(">L009;1; ");
    ds->beforePost = [](db::DataSet& d) {
        // The first save of a new request stamps the change as well.
        const QVariant usuario = registro::usuario();
        // opmeNovo has already filled USER1 on a new request, which is why even its first save
        // takes the else branch. The first branch serves rows that come to the post without a
        // creator; they get one and no change stamp.
        if (d.fieldByName(QStringLiteral("USER1"))->isNull()) {
            regra::poe(&d, "USER1", usuario);
        } else {
            regra::poe(&d, "USER2", usuario);
            regra::poe(&d, "DATASINC2", QDateTime::currentDateTime());
        }
    };
    return ds;
}

void opmeData(db::DataSet* ds, const char* coluna)
{
    db::Field* f = ds->addField(QLatin1String(coluna));
    // The year needs four digits and the slashes stay in the text, so a date is typed in the same
    // form in which it is shown, such as 05/03/2024.
    f->editMask = QStringLiteral("!99/99/0000;1;_");
    f->displayFormat = QStringLiteral("dd/MM/yyyy");
}

// A new request: the patient the opener gave, who creates it and when, and
// the requesting professional (its number's preview is set by its table's set).
void opmeNovo(db::DataSet& ds, int codigoPac, bool cremebTexto)
{
    // The lookups below run on the dataset's own connection, so a request on another attachment
    // finds its user and professional there too.
    db::Database* banco = ds.database();
    db::Transaction* trans = ds.transaction();
    // Without a patient the column stays null, and being required it holds back the post until one
    // is chosen.
    if (codigoPac > 0) regra::poe(&ds, "CODIGOPAC", codigoPac);
    regra::poe(&ds, "DATASINC1", QDateTime::currentDateTime());
    const QVariant usuario = registro::usuario();
    regra::poe(&ds, "USER1", usuario);
    const Profissional p = profissionalDoUsuario(usuario.toInt(), banco, trans);
    if (!p.cremeb.isEmpty()) {
        // OPME takes CREMEB as a number: the text 12345 is written as 12345, while one with
        // letters fails the conversion and leaves the column null. OPMEP takes the text as it is.
        bool numero = false;
        const int c = p.cremeb.toInt(&numero);
        if (cremebTexto) regra::poe(&ds, "CREMEB", p.cremeb);
        else if (numero) regra::poe(&ds, "CREMEB", c);
    }
    if (!p.especialidade.isEmpty()) regra::poe(&ds, "ESPECIALIDADE", p.especialidade);
    // MEDICO takes the name from USUARIOS, not p.nome from MEDICOS, so it is filled even for a
    // user with no linked professional.
    regra::poe(&ds, "MEDICO", nomeDoUsuario(usuario.toInt(), banco, trans));
}

}  // namespace

Profissional profissionalDoUsuario(int usuario, db::Database* banco, db::Transaction* trans)
{
    Profissional p;
    db::Query q(opmeBanco(banco), opmeTrans(banco, trans));
    // The inner join drops a user with no linked professional, which leaves achado false and the
    // texts empty. The left join keeps a professional without a specialty, with only that text
    // empty.
    q.setSql(QStringList{QStringLiteral("SELECT M.A_NOME, M.A_CREMEB, E.NOME FROM USUARIOS U"),
                         QStringLiteral("INNER JOIN MEDICOS M ON (M.A_MEDICOS = U.MEDICO)"),
                         QStringLiteral("LEFT JOIN ESPECIALIDADE E ON (E.CODESP = M.ESPECIAL)"), QStringLiteral("WHERE U.CODIGO = :CODIGO")});
    q.setParam(QStringLiteral("CODIGO"), usuario);
    q.open();
    if (q.isEmpty()) return p;
    p.achado = true;
    p.nome = q.field(0)->asString().trimmed();
    p.cremeb = q.field(1)->asString().trimmed();
    p.especialidade = q.field(2)->asString().trimmed();
    return p;
}

QString nomeDoUsuario(int usuario, db::Database* banco, db::Transaction* trans)
{
    db::Query q(opmeBanco(banco), opmeTrans(banco, trans));
    q.setSql(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), usuario);
    q.open();
    // A code with no user gives an empty name, not an error.
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

db::DataSet* conjuntoOPME(db::Database* banco, db::Transaction* trans, QObject* dono)
{
    db::DataSet* ds = opmeConjunto(QStringLiteral("OPME"), opmeColunas(), banco, trans, dono);
    // The generator has the same name as the table here, unlike OPMEP's GEN_OPMEP. onNewRecord
    // below must ask for the same one, or the number previewed has nothing to do with the one
    // saved.
    ds->generatorField = {QStringLiteral("INDICE"), QStringLiteral("OPME"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    opmeData(ds, "PREVISAO");
    // Procedure codes are typed dotted and kept as their eight digits.
    for (int i = 1; i <= 9; ++i) ds->addField(QStringLiteral("CODIGOPROC%1").arg(i))->editMask = QStringLiteral("99.99.999-9;0;_");
    ds->onNewRecord = [](db::DataSet& d) {
        // This number is only for the window to show while the request is typed. The key that
        // counts is drawn at the post, so nothing should refer to the request by this value before
        // then.
        regra::poe(&d, "INDICE", static_cast<qint64>(ProximoCodigo(QStringLiteral("OPME"), d.database(), d.transaction())));
        // The window sets codigoPac in beforeInsert, which comes ahead of this event. A dataset
        // used without a window lacks the property, and toInt then gives 0, taken as no patient.
        opmeNovo(d, d.property("codigoPac").toInt(), false);
    };
    return ds;
}

db::DataSet* conjuntoOPMEP(db::Database* banco, db::Transaction* trans, QObject* dono)
{
    db::DataSet* ds = opmeConjunto(QStringLiteral("OPMEP"), opmepColunas(), banco, trans, dono);
    ds->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_OPMEP"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    opmeData(ds, "DATACIRURGIA");
    ds->addField(QStringLiteral("CODAMB"))->editMask = QStringLiteral("99.99.999-9;0;_");
    // Index 0 is the column without a number, as in opmepColunas. Prices show grouped thousands
    // and two decimals.
    for (int i = 0; i <= 9; ++i)
        ds->addField(QStringLiteral("UNITARIO") + (i == 0 ? QString() : QString::number(i)))->displayFormat = QStringLiteral("#,##0.00");
    ds->onNewRecord = [](db::DataSet& d) {
        regra::poe(&d, "INDICE", static_cast<qint64>(ProximoCodigo(QStringLiteral("GEN_OPMEP"), d.database(), d.transaction())));
        opmeNovo(d, d.property("codigoPac").toInt(), true);
    };
    return ds;
}

const QStringList& sugestoesCodigos()
{
    // The codes are bare digits, as the mask stores them: 39040267 shows as 39.04.026-7. The
    // static list is built on the first call and lives as long as the program, so the reference
    // may be kept.
    static const QStringList l{QStringLiteral("39040267"), QStringLiteral("39030016"), QStringLiteral("39090035"), QStringLiteral("40080013"),
                               QStringLiteral("30801095")};
    return l;
}

// Codes and descriptions are separate lists: a choice in one combo fills only that combo's column
// and does not bring the matching entry of the other.
const QStringList& sugestoesProcedimentos()
{
    static const QStringList l{QStringLiteral("Caterismo de Arteria Radial"), QStringLiteral("Colocação de Cateter Venoso Central"),
                               QStringLiteral("Colocação Shunt Temporário-Acesso Hemodialise"), QStringLiteral("Passagem de Swan Ganz"),
                               QStringLiteral("Traqueostomia")};
    return l;
}

// The combos accept free text, so an entry can be completed by hand, as with the last one, which
// ends at the number to be typed.
const QStringList& sugestoesMateriais()
{
    static const QStringList l{QStringLiteral("KIT Cateter Venoso Central Duplo Lumem - B/Braum"),
                               QStringLiteral("KIT Cateter de Pressão Arterial Invasiva"),
                               QStringLiteral("KIT Transdutor de Pressão Invasiva"),
                               QStringLiteral("KIT Prisma - Gambro"),
                               QStringLiteral("KIT Swan Gan Débito Contínuo"),
                               QStringLiteral("KIT Monitorização Débito Cardíaco"),
                               QStringLiteral("KIT Cateter de Hemodiálise Soresen"),
                               QStringLiteral("Canula Trasqueostomia Nr.")};
    return l;
}

}  // namespace opme

// ---- the shared window

TJanelaOPME::TJanelaOPME(const QString& tabela, const QString& colunaData, QWidget* parent)
    : TJanelaRegistro({tabela, QStringLiteral("O"), QStringLiteral("INDICE"), parent ? ProgramaDaJanela(parent) : QString(), 2}, parent),
      m_colunaData(colunaData)
{
    // An ordinary window of its own, over its opener, whose rights it follows.
    setWindowFlag(Qt::Window);
}

TJanelaOPME::~TJanelaOPME()
{
    // xRegistro is a child object and outlives this destructor's body. Cutting its signals now
    // keeps a late state change from reaching a window already half destroyed. It is null if
    // montaOPME never ran.
    if (xRegistro) xRegistro->disconnect(this);
}

// Called from the body of the derived constructor, because it needs the form and the Registro made
// there. By then a call to preenchePaciente also reaches the derived class, where in this class's
// own constructor it would have no body to run.
void TJanelaOPME::montaOPME(QWidget* raiz, QLineEdit* edpac)
{
    m_edpac = edpac;
    xRegistro = new db::DataSource(Registro, this);
    registro::ligaControles(raiz, xRegistro);
    if (auto* numero = controle<ui::DBEdit>("w_INDICE")) numero->setReadOnly(true);
    // The patient's data are copied only during an edit. Merely moving to a saved request must
    // leave the name and the other data as they were stored with it.
    Registro->addField(QStringLiteral("CODIGOPAC"))->onChange = [this](db::Field& f) {
        if (registro::editando(Registro)) preenchePaciente(f.value());
    };
    // The patient a new request starts with is the window's, read when it is made.
    Registro->beforeInsert = [this](db::DataSet& ds) { ds.setProperty("codigoPac", CODIGOPAC); };
    edpac->installEventFilter(this);
    // A button absent from the form is skipped, so the two forms need not hold the same ones.
    const auto liga = [this](const char* nome, void (TJanelaOPME::*fn)()) {
        if (auto* b = controle<QPushButton>(nome)) connect(b, &QPushButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    liga("SpeedButton12", &TJanelaOPME::SpeedButton12Click);
    liga("SpeedButton2", &TJanelaOPME::SpeedButton2Click);
    // This comes last because it starts the window, and the binding and handlers above have to be
    // in place by then.
    montaRegistro();
}

QWidget* TJanelaOPME::campoInicial() const { return m_edpac; }

bool TJanelaOPME::eventFilter(QObject* o, QEvent* e)
{
    // The filter also sits on the combo lines made by ligaCombo, so the object is tested first and
    // their events go on to the base class. Returning true keeps the double click from selecting
    // text and F1 from going further.
    if (o == m_edpac && ((e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) ||
                         e->type() == QEvent::MouseButtonDblClick)) {
        ui::runGuarded([this] { BuscaPaciente(); });
        return true;
    }
    return TJanelaRegistro::eventFilter(o, e);
}

void TJanelaOPME::BuscaPaciente()
{
    int codigo = 0;
    if (escolhePaciente) {
        codigo = escolhePaciente();
    } else if (TConsultaListaPac* lista = ConsultaListaPac()) {
        // The list's buttons and options are set at each call, so they do not depend on how it was
        // last used. Any result other than 1 leaves the code at 0, and the field is not touched.
        lista->BitBtn4->setVisible(true);
        lista->btnIncluir->setVisible(true);
        lista->IncluirSomenteNome = false;
        lista->TeclaInicial.clear();
        if (lista->ShowPaciente() == 1) codigo = static_cast<int>(lista->CodigoPacNo());
    }
    if (codigo <= 0) return;
    // The code goes into the field; the patient's data follow as on leaving it.
    registro::poeEscolha(Registro, "CODIGOPAC", codigo);
}

void TJanelaOPME::SpeedButton12Click()
{
    // A new request counts as editing even when the table is empty, so only a window with nothing
    // to change stops here.
    if (!registro::temLinha(Registro) && !registro::editando(Registro)) return;
    // The edit starts before the lookup opens. Closing the lookup without a choice leaves CID as
    // it was, but the request stays in edit.
    if (!registro::editando(Registro)) estado->change();
    QString cid;
    if (escolheCID) {
        cid = escolheCID();
    } else {
        TConsultaCID* c = ui::dialogoProprio<TConsultaCID>(this);
        c->usuario = registro::usuario().toString();
        if (c->ShowCid10() == TConsultaCID::Escolheu) cid = c->CID10();
    }
    // A longer code is cut to five characters, so S72.001 becomes S72.0. An empty choice does not
    // clear the field.
    if (!cid.trimmed().isEmpty()) regra::poe(Registro, "CID", cid.trimmed().left(5));
}

void TJanelaOPME::SpeedButton2Click()
{
    if (!registro::temLinha(Registro) && !registro::editando(Registro)) return;
    if (!registro::editando(Registro)) estado->change();
    // The invalid QVariant writes a null. The column is the one given by the derived constructor:
    // PREVISAO for TOPME, DATACIRURGIA for TOPMEPLANSERV. The temporary from toLatin1 lives until
    // the call ends, so its pointer holds.
    regra::poe(Registro, m_colunaData.toLatin1().constData(), QVariant());
}

// ---- TOPME

TOPME::TOPME(QWidget* parent) : TJanelaOPME(QStringLiteral("OPME"), QStringLiteral("PREVISAO"), parent), m_ui(std::make_unique<Ui::TOPME>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("OPME"));
    // The null arguments choose the shared connection, and the window as parent owns the dataset.
    Registro = opme::conjuntoOPME(nullptr, nullptr, this);
    montaOPME(this, m_ui->Edpac);
    // These come after montaOPME because ligaCombo needs xRegistro. Suggestions go to procedures 1
    // to 5 and materials 1 to 7, though the columns run to 9 and 8. The form must hold a combo
    // under each of these names, as ligaCombo uses the pointer without testing it.
    for (int i = 1; i <= 5; ++i) {
        ligaCombo(findChild<QComboBox*>(QStringLiteral("CodigoProc%1").arg(i)), QStringLiteral("CODIGOPROC%1").arg(i), opme::sugestoesCodigos());
        ligaCombo(findChild<QComboBox*>(QStringLiteral("ProcDescr%1").arg(i)), QStringLiteral("PROCDESCR%1").arg(i), opme::sugestoesProcedimentos());
    }
    for (int i = 1; i <= 7; ++i)
        ligaCombo(findChild<QComboBox*>(QStringLiteral("DescrMat%1").arg(i)), QStringLiteral("DESCRMAT%1").arg(i), opme::sugestoesMateriais());
}

// Defined here and not in the header because unique_ptr needs the complete Ui::TOPME to delete it,
// and the header only declares that class.
TOPME::~TOPME() = default;

void TOPME::ligaCombo(QComboBox* combo, const QString& coluna, const QStringList& sugestoes)
{
    // A free text with fixed suggestions: the combo's own line is the field's.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(sugestoes);
    // This line is created after montaOPME has bound the form's controls, so its source and column
    // are set by hand below. The combo takes ownership of it in setLineEdit.
    auto* linha = new ui::DBEdit(combo);
    linha->setObjectName(QStringLiteral("w_") + coluna);
    combo->setLineEdit(linha);
    linha->setDataSource(xRegistro);
    linha->setDataField(coluna);
    linha->installEventFilter(this);
    // activated comes only from a choice by the user, so showing another request writes nothing.
    connect(combo, &QComboBox::activated, this, ui::guarded([this, combo, linha, coluna] {
                // The choice is read before the edit starts, so that a refresh of the line from
                // the record cannot replace it.
                const QString escolha = combo->currentText();
                if (!registro::editando(Registro)) {
                    // By now the combo has put the chosen text on the line. With no row, or with
                    // automatic editing off, the line goes back to the stored value.
                    if (!registro::temLinha(Registro) || !xRegistro->autoEdit) {
                        linha->reset();
                        return;
                    }
                    Registro->edit();
                }
                regra::poe(Registro, coluna.toLatin1().constData(), escolha);
            }));
}

void TOPME::preenchePaciente(const QVariant& codigo)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), codigo.toLongLong());
    q.open();
    // A code with no patient empties NOMEPAC, so the name of the patient chosen before does not
    // stay beside the new code.
    regra::poe(Registro, "NOMEPAC", q.isEmpty() ? QVariant() : QVariant(q.field(0)->asString().trimmed()));
}

void TOPME::imprime()
{
    const qint64 indice = chaveAtual();
    // No current key means there is no request to print.
    if (indice <= 0) return;
    // The report is made at the first print and used again for later ones; the window is its
    // parent and deletes it.
    if (!m_ficha) m_ficha = new Tficha_OPME(this);
    registro::mostraImpressao(m_ficha->Documento(static_cast<int>(indice)), direto());
}

// ---- TOPMEPLANSERV

TOPMEPLANSERV::TOPMEPLANSERV(QWidget* parent)
    : TJanelaOPME(QStringLiteral("OPMEP"), QStringLiteral("DATACIRURGIA"), parent), m_ui(std::make_unique<Ui::TOPMEPLANSERV>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("OPMEPLANSERV"));
    Registro = opme::conjuntoOPMEP(nullptr, nullptr, this);
    montaOPME(this, m_ui->Edpac);
}

TOPMEPLANSERV::~TOPMEPLANSERV() = default;

void TOPMEPLANSERV::preenchePaciente(const QVariant& codigo)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Two of the columns are called A_NOME, so they are read by position: 0 is the patient, 1 the
    // member number, 2 the insurer. The inner join needs an insurer on the patient's row; without
    // a result all three request columns become null.
    q.setSql(QStringList{QStringLiteral("SELECT P.A_NOME, P.MATRICULA, C.A_NOME FROM PACIENTE P"),
                         QStringLiteral("INNER JOIN CONVENIO C ON (C.CONVENIO = P.CONVENIO)"), QStringLiteral("WHERE P.CODIGOPAC = :CODIGOPAC")});
    q.setParam(QStringLiteral("CODIGOPAC"), codigo.toLongLong());
    q.open();
    const bool achou = !q.isEmpty();
    const auto valor = [&q, achou](int i) { return achou ? QVariant(q.field(i)->asString().trimmed()) : QVariant(); };
    regra::poe(Registro, "NOMEPAC", valor(0));
    regra::poe(Registro, "MATRICULA", valor(1));
    regra::poe(Registro, "CONVENIO", valor(2));
}

void TOPMEPLANSERV::DoPaciente(int codigoPac, const QString& matricula, const QString& convenio)
{
    if (codigoPac <= 0) return;
    // Both paths below leave the current request, so a pending edit has to be settled first by the
    // user.
    if (registro::editando(Registro)) {
        ui::warning(QStringLiteral("Grave ou cancele a solicitação em edição antes de abrir outra."));
        return;
    }
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT MAX(INDICE) FROM OPMEP WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), codigoPac);
    q.open();
    // MAX gives one row even when the patient has no request, so the test is for a null value and
    // not for an empty result. When a request exists it is only shown, and matricula and convenio
    // are not used.
    if (!q.field(0)->isNull()) {
        VaiPara(q.field(0)->asLargeInt());
        return;
    }
    // This must precede IncluirClick, since beforeInsert hands the code to the dataset as the
    // insert begins.
    CODIGOPAC = codigoPac;
    IncluirClick();
    // A blank argument leaves the column as it stands; a longer text is cut to 30 characters here
    // and to 50 for the insurer.
    if (!matricula.trimmed().isEmpty()) regra::poe(Registro, "MATRICULA", matricula.trimmed().left(30));
    if (!convenio.trimmed().isEmpty()) regra::poe(Registro, "CONVENIO", convenio.trimmed().left(50));
    // Saving at once lets the next call for this patient find the request through MAX instead of
    // adding another.
    ConfirmarClick();
}

void TOPMEPLANSERV::imprime()
{
    const qint64 indice = chaveAtual();
    if (indice <= 0) return;
    // Kept between prints and owned by the window, as in TOPME::imprime, but with the OPMEP
    // layout.
    if (!m_ficha) m_ficha = new TAutorizacaoMat(this);
    registro::mostraImpressao(m_ficha->Documento(static_cast<int>(indice)), direto());
}
