/*
 * Runs the window of the CID-10 registry: an editable list of codes, a tree of them, the patients
 * attended under the selected code, and protocols with their drug lines and their links to codes.
 * The searches, the category box and the title clicks store their choice in members and go through
 * reabreLista, which rebuilds the list's SQL from them. The datasets share one transaction and
 * commit in their post and delete handlers. The reopening methods call cid10Banco again, so that a
 * dataset follows the connection in use at that moment.
 */
#include "lookups/Cad_Cid10.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QPair>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>
#include <exception>

#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaProtocolos.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Like.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_Cid10.h"

namespace {

// 150 ms ticks; a search runs after more than 10 quiet ticks, Enter at once.
constexpr int kCid10Intervalo = 150;
// The comparison in tique is strict, so a change waits eleven ticks, 11 x 150 = 1650 ms. Enter
// sets the counter to exactly this value, which makes the next tick pass.
constexpr int kCid10Tiques = 10;

// Just the end is trimmed; leading blanks stay part of the search.
QString cid10SemBrancosAoFim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

// Gives the query the billing connection and transaction as they are now, or none while the data
// module does not exist. It has to run before the query is opened.
void cid10Banco(db::Query* q)
{
    TSGBD* s = SGBD();
    q->setDatabase(s ? s->Fatura : nullptr);
    q->setTransaction(s ? s->TransFatura : nullptr);
}

// The retaining commit stores the changes and keeps the transaction going for the other datasets
// that share it. It also covers whatever else is pending in TransFatura, not just the row just
// saved.
void cid10Commit()
{
    if (TSGBD* s = SGBD(); s && s->TransFatura && s->TransFatura->inTransaction()) s->TransFatura->commitRetaining();
}

// A user name that is not a number gives 0, and that is what the audit columns then receive.
int cid10Usuario()
{
    return Sessao().UsuarioEmUso.trimmed().toInt();
}

// The SQL passed in must name its parameter :CODIGO. The answer depends on there being a row, not
// on its content.
bool cid10Existe(const QString& sql, const QString& codigo)
{
    db::Query q;
    cid10Banco(&q);
    q.setSql(sql);
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    return !q.isEmpty();
}

// Columns of the list; a title click orders by the field named here only.
const QList<ui::GridColumn>& cid10Colunas()
{
    // The position in this list is the column number that a title click reports, so moving an
    // entry here moves its sorting with it.
    static const QList<ui::GridColumn> colunas{
        {QStringLiteral("CID10"), QStringLiteral("Cid"), 50},
        {QStringLiteral("DESCR"), QStringLiteral("Descricao"), 300},
        {QStringLiteral("ATIVO"), QStringLiteral("Ativo?"), 50},
        {QStringLiteral("RESTRSEXO"), QStringLiteral("Rest. a Sexo"), 80},
        {QStringLiteral("CID10SEXO"), QStringLiteral("Sexo"), 80},
        {QStringLiteral("PRESCRICAO1"), QStringLiteral("Presc. Emergência"), 90},
        {QStringLiteral("PRESCRICAO2"), QStringLiteral("Presc. Internamento"), 90},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição Completa"), 300},
        {QStringLiteral("TRATAMENTO"), QStringLiteral("Observação"), 200}};
    return colunas;
}

}  // namespace

// Builds the tree as a flat list in which each node holds the index of its parent, or -1 for a
// root. The rows must come sorted by code, because a parent is simply the last node seen at the
// level above. The length of the code gives its level: "A", "A0", "A00", "A000".
QList<Cid10No> montaArvoreCid10(const QList<QPair<QString, QString>>& linhas)
{
    QList<Cid10No> nos;
    int topo = -1, ultimo2 = -1, ultimo3 = -1;
    // Skipping is on from the start, so rows that come before the first one-letter code are left
    // out.
    bool niveis2 = false, pulando = true;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString codigo = linhas[i].first.trimmed();
        const QString texto = codigo + QStringLiteral(" - ") + linhas[i].second;
        if (codigo.size() == 1) {
            nos.append({texto, -1});
            topo = int(nos.size()) - 1;
            ultimo2 = ultimo3 = -1;
            // Looks one row ahead to learn whether this letter has a two-character level. With
            // "A", "A0", "A00" the three-character code hangs from "A0"; with "A", "A00" it hangs
            // straight from the letter.
            niveis2 = i + 1 < linhas.size() && linhas[i + 1].first.trimmed().size() == 2;
            pulando = false;
            continue;
        }
        if (pulando) continue;
        // A code whose length has no place in this letter's layout keeps -1, as does one whose
        // parent level has not appeared yet.
        int pai = -1;
        if (niveis2 && codigo.size() == 2) pai = topo;
        else if (niveis2 && codigo.size() == 3) pai = ultimo2;
        else if (!niveis2 && codigo.size() == 3) pai = topo;
        else if (codigo.size() == 4) pai = ultimo3;
        // An orphan stops the whole branch: after "A" followed directly by "A000", the rows up to
        // the next one-letter code are skipped instead of being hung in a wrong place.
        if (pai < 0) {
            pulando = true;
            continue;
        }
        // The parent is already in the list, so its index is always lower than the new node's.
        // MontaArvore relies on this to create the items in a single pass.
        nos.append({texto, pai});
        const int novo = int(nos.size()) - 1;
        if (codigo.size() == 2) {
            ultimo2 = novo;
            // A new two-character group forgets the last three-character code, so that a
            // four-character code cannot attach to the group before.
            ultimo3 = -1;
        } else if (codigo.size() == 3) {
            ultimo3 = novo;
        }
    }
    return nos;
}

// Sets up the datasets with their SQL and handlers first, then connects buttons, timers and
// titles, and opens the lists at the very end, when the handlers that react to the opening are in
// place.
TCad_Cid10::TCad_Cid10(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_Cid10>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_Cid10"));
    PageControl1 = m_ui->PageControl1;
    PageControl2 = m_ui->PageControl2;
    w_Busca = m_ui->w_Busca;
    w_Busca1 = m_ui->w_Busca1;
    CheckBox1 = m_ui->CheckBox1;
    BotaoWeb = m_ui->BotaoWeb;
    BotaoFiltrar = m_ui->BotaoFiltrar;
    DataInicial = m_ui->DataInicial;
    DataFinal = m_ui->DataFinal;
    PainelPacientes = m_ui->PainelPacientes;
    TreeView1 = m_ui->TreeView1;
    DBGrid1 = m_ui->DBGrid1;
    DBGrid2 = m_ui->DBGrid2;

    // Both timers are created stopped; eventFilter starts one when its search edit receives the
    // focus.
    Timer1 = new QTimer(this);
    Timer1->setInterval(kCid10Intervalo);
    Timer2 = new QTimer(this);
    Timer2->setInterval(kCid10Intervalo);

    CID10 = new db::DataSet(this);
    CID10->setObjectName(QStringLiteral("CID10"));
    cid10Banco(CID10);
    CID10->keyFields = QStringLiteral("CID10");
    // The code itself can be edited, so the row is found by its old value. CID10SEXO is left out
    // of the update and the insert because it is computed by the SELECT and is not a column of
    // CID.
    CID10->setModifySql(QStringLiteral(
        "UPDATE CID SET CID10 = :CID10, DESCR = :DESCR, ATIVO = :ATIVO, RESTRSEXO = :RESTRSEXO, "
        "DESCRICAO = :DESCRICAO, TRATAMENTO = :TRATAMENTO, PRESCRICAO1 = :PRESCRICAO1, PRESCRICAO2 = :PRESCRICAO2 "
        "WHERE CID10 = :OLD_CID10"));
    CID10->setInsertSql(QStringLiteral(
        "INSERT INTO CID (CID10, DESCR, ATIVO, RESTRSEXO, DESCRICAO, TRATAMENTO, PRESCRICAO1, PRESCRICAO2) "
        "VALUES (:CID10, :DESCR, :ATIVO, :RESTRSEXO, :DESCRICAO, :TRATAMENTO, :PRESCRICAO1, :PRESCRICAO2)"));
    CID10->setDeleteSql(QStringLiteral("DELETE FROM CID WHERE CID10 = :OLD_CID10"));
    // Repeats the CASE of the list's own query, so a refreshed row also gets the text that belongs
    // to its new RESTRSEXO.
    CID10->setRefreshSql(QStringLiteral(
        "SELECT C.*, CASE C.RESTRSEXO WHEN '1' THEN 'Masculino' WHEN '3' THEN 'Feminino' WHEN '5' THEN 'Ambos' "
        "ELSE '' END AS CID10SEXO FROM CID C WHERE C.CID10 = :CID10"));
    CID10->afterPost = [this](db::DataSet&) { salvou(); };
    CID10->afterDelete = [this](db::DataSet&) { salvou(); };
    // Whatever starts the delete, a code in use stays.
    CID10->beforeDelete = [this](db::DataSet&) {
        const QString codigo = codigoAtual();
        if (cid10Existe(QStringLiteral("SELECT FIRST 1 A_CID FROM CPS1 WHERE A_CID = :CODIGO"), codigo)) {
            ui::error(QStringLiteral("Impossivel Excluir pois já Existem Atendimentos para o CID"));
            throw db::Abort();
        }
        if (cid10Existe(QStringLiteral("SELECT FIRST 1 CID FROM CPS2 WHERE CID = :CODIGO"), codigo)) {
            ui::error(QStringLiteral("Impossivel Excluir! já Existe Itens de Atendimento para o CID"));
            throw db::Abort();
        }
    };
    auto* fonte = new db::DataSource(CID10, this);
    DBGrid1->setDataSource(fonte);
    DBGrid1->setColumns(cid10Colunas());
    DBGrid1->setEditable(true);
    DBGrid1->setFieldReadOnly(QStringLiteral("CID10SEXO"), true);

    Pacientes = new db::Query(this);
    Pacientes->setObjectName(QStringLiteral("Pacientes"));
    cid10Banco(Pacientes);
    DBGrid2->setDataSource(new db::DataSource(Pacientes, this));
    DBGrid2->setColumns({{QStringLiteral("CONTAGEM"), QStringLiteral("Ordem"), 45},
                         {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 80},
                         {QStringLiteral("CODIGOPAC"), QStringLiteral("Prontuário"), 70},
                         {QStringLiteral("A_NOME"), QStringLiteral("Nome do Paciente"), 220},
                         {QStringLiteral("NASC"), QStringLiteral("Nascimento"), 80},
                         {QStringLiteral("A_HORA"), QStringLiteral("Hora"), 50},
                         {QStringLiteral("CONVENIO"), QStringLiteral("Convênio"), 60},
                         {QStringLiteral("NOMECONVENIO"), QStringLiteral("Nome do Convênio"), 150},
                         {QStringLiteral("NOMEESPECIALIDADE"), QStringLiteral("Nome da Especialidade"), 150},
                         {QStringLiteral("ESTADO"), QStringLiteral("ST"), 30},
                         {QStringLiteral("GRAVIDADE"), QStringLiteral("Gravidade"), 60},
                         {QStringLiteral("A_CID"), QStringLiteral("CID"), 45},
                         {QStringLiteral("CHAMADORPROF"), QStringLiteral("*"), 30}});

    PageControl3 = m_ui->PageControl3;
    DBGrid3 = m_ui->DBGrid3;
    DBGrid4 = m_ui->DBGrid4;
    ListaProtocolos = new db::Query(this);
    ListaProtocolos->setObjectName(QStringLiteral("ListaProtocolos"));
    cid10Banco(ListaProtocolos);
    // The direction stands on a line of its own, number 2 counting from 0, because the title click
    // replaces just that line.
    ListaProtocolos->setSql({QStringLiteral("SELECT * FROM CIDPROT1"), QStringLiteral("ORDER BY TITULO"), QStringLiteral("ASC")});
    DBGrid3->setDataSource(new db::DataSource(ListaProtocolos, this));
    DBGrid3->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Indice"), 60},
                         {QStringLiteral("TITULO"), QStringLiteral("Título"), 400}});

    Amarra = new db::DataSet(this);
    Amarra->setObjectName(QStringLiteral("Amarra"));
    cid10Banco(Amarra);
    Amarra->keyFields = QStringLiteral("INDICE");
    Amarra->setSql({QStringLiteral("SELECT A.*, P.TITULO AS DESCR FROM CIDPROTAMARRA A"),
                    QStringLiteral("LEFT JOIN CIDPROT1 P ON P.INDICE = A.PROTOCOLO"), QStringLiteral("ORDER BY A.INDICE"),
                    QStringLiteral("DESC")});
    Amarra->setRefreshSql(QStringLiteral("SELECT A.*, P.TITULO AS DESCR FROM CIDPROTAMARRA A "
                                         "LEFT JOIN CIDPROT1 P ON P.INDICE = A.PROTOCOLO WHERE A.INDICE = :INDICE"));
    Amarra->setInsertSql(QStringLiteral("INSERT INTO CIDPROTAMARRA (INDICE, CID, PROTOCOLO, USER1, DATA1) "
                                        "VALUES (:INDICE, :CID, :PROTOCOLO, :USER1, :DATA1)"));
    Amarra->setModifySql(QStringLiteral("UPDATE CIDPROTAMARRA SET CID = :CID, PROTOCOLO = :PROTOCOLO, USER2 = :USER2, "
                                        "DATA2 = :DATA2 WHERE INDICE = :OLD_INDICE"));
    Amarra->setDeleteSql(QStringLiteral("DELETE FROM CIDPROTAMARRA WHERE INDICE = :OLD_INDICE"));
    // The key is drawn from the generator on post, so the INDICE of a new link is not known while
    // it is still being typed.
    Amarra->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CIDPROTAMARRA"), 1,
                              db::DataSet::GeneratorField::Apply::OnPost};
    Amarra->onNewRecord = [](db::DataSet& a) {
        a.fieldByName(QStringLiteral("USER1"))->setValue(cid10Usuario());
        a.fieldByName(QStringLiteral("DATA1"))->setValue(QDateTime::currentDateTime());
    };
    // USER1 and DATA1 are written once, when the record is created; USER2 and DATA2 just when an
    // existing one changes. The insert statement has no USER2 or DATA2, so a new record leaves
    // here untouched.
    Amarra->beforePost = [](db::DataSet& a) {
        if (a.state() != db::State::Edit) return;
        a.fieldByName(QStringLiteral("USER2"))->setValue(cid10Usuario());
        a.fieldByName(QStringLiteral("DATA2"))->setValue(QDateTime::currentDateTime());
    };
    // Stored at once, like the rest of the registry.
    Amarra->afterPost = [](db::DataSet& a) {
        cid10Commit();
        a.refresh();
    };
    Amarra->afterDelete = [](db::DataSet&) { cid10Commit(); };
    DBGrid4->setDataSource(new db::DataSource(Amarra, this));
    DBGrid4->setColumns({{QStringLiteral("CID"), QStringLiteral("Cid do Protocolo"), 90},
                         {QStringLiteral("PROTOCOLO"), QStringLiteral("Protocolo"), 80},
                         {QStringLiteral("DESCR"), QStringLiteral("Descrição"), 400}});
    DBGrid4->setEditable(true);
    DBGrid4->setFieldReadOnly(QStringLiteral("DESCR"), true);
    // F1 opens the lookups; codes and numbers may still be typed.
    for (const char* campo : {"CID", "PROTOCOLO"}) DBGrid4->setFieldEditor(QLatin1String(campo), {true, {}, false, false});
    // F1 in the code column picks the code from the CID-10 lookup.
    DBGrid4->onLookup = [this](db::Field* f, int, const QString&) {
        if (f && f->fieldName() == QStringLiteral("PROTOCOLO")) {
            ui::runGuarded([this] {
                // Made once, kept with the window.
                if (!m_consultaProtocolos) m_consultaProtocolos = new TConsultaProtocolos(this);
                if (m_consultaProtocolos->ShowCid10() != QDialog::Accepted) return;
                const QString numero = m_consultaProtocolos->CID10();
                if (numero.isEmpty()) return;
                // Edit is asked for just from browsing; a row already being inserted or edited
                // takes the value as part of that same change.
                if (Amarra->state() == db::State::Browse) Amarra->edit();
                Amarra->fieldByName(QStringLiteral("PROTOCOLO"))->setValue(numero.toInt());
            });
            return;
        }
        if (!f || f->fieldName() != QStringLiteral("CID")) return;
        ui::runGuarded([this] {
            // Unlike the protocol lookup, this one is built anew for each use and goes away with
            // the block.
            TConsultaCID consulta(this);
            if (consulta.ShowCid10() != TConsultaCID::Escolheu) return;
            const QString codigo = consulta.CID10();
            if (codigo.isEmpty()) return;
            if (Amarra->state() == db::State::Browse) Amarra->edit();
            Amarra->fieldByName(QStringLiteral("CID"))->setValue(codigo);
        });
    };

    Protocolo = new db::DataSet(this);
    Protocolo->setObjectName(QStringLiteral("Protocolo"));
    cid10Banco(Protocolo);
    Protocolo->keyFields = QStringLiteral("INDICE");
    Protocolo->setSql({QStringLiteral("SELECT * FROM CIDPROT1"), QString(), QStringLiteral("ORDER BY INDICE"),
                       QStringLiteral("DESC")});
    Protocolo->setRefreshSql(QStringLiteral("SELECT * FROM CIDPROT1 WHERE INDICE = :INDICE"));
    Protocolo->setInsertSql(QStringLiteral("INSERT INTO CIDPROT1 (INDICE, TITULO, PROTOCOLO, USER1, DATA1) "
                                           "VALUES (:INDICE, :TITULO, :PROTOCOLO, :USER1, :DATA1)"));
    Protocolo->setModifySql(QStringLiteral("UPDATE CIDPROT1 SET TITULO = :TITULO, PROTOCOLO = :PROTOCOLO, "
                                           "USER2 = :USER2, DATA2 = :DATA2 WHERE INDICE = :OLD_INDICE"));
    Protocolo->setDeleteSql(QStringLiteral("DELETE FROM CIDPROT1 WHERE INDICE = :OLD_INDICE"));
    Protocolo->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CIDPROT1"), 1,
                                 db::DataSet::GeneratorField::Apply::OnPost};
    auto* fonteProtocolo = new db::DataSource(Protocolo, this);
    // Typing in the title does not start an edit by itself; the change has to go through the
    // buttons, which check the user's right first.
    fonteProtocolo->autoEdit = false;
    m_ui->EditIndice->setDataSource(fonteProtocolo);
    m_ui->EditIndice->setDataField(QStringLiteral("INDICE"));
    m_ui->EditIndice->setReadOnly(true);
    m_ui->EditTitulo->setDataSource(fonteProtocolo);
    m_ui->EditTitulo->setDataField(QStringLiteral("TITULO"));
    Protocolo->onNewRecord = [](db::DataSet& p) {
        p.fieldByName(QStringLiteral("USER1"))->setValue(cid10Usuario());
        p.fieldByName(QStringLiteral("DATA1"))->setValue(QDateTime::currentDateTime());
    };
    // The title edit may still hold text not yet passed to its field, and the memo is not bound to
    // the dataset at all, so both are carried over here. Without this a save made right after
    // typing could lose them.
    Protocolo->beforePost = [this](db::DataSet& p) {
        m_ui->EditTitulo->commit();
        p.fieldByName(QStringLiteral("PROTOCOLO"))->setValue(m_ui->MemoProtocolo->toPlainText());
        if (p.state() != db::State::Edit) return;
        p.fieldByName(QStringLiteral("USER2"))->setValue(cid10Usuario());
        p.fieldByName(QStringLiteral("DATA2"))->setValue(QDateTime::currentDateTime());
    };
    Protocolo->afterPost = [](db::DataSet& p) {
        cid10Commit();
        // The list is read again so that the new or changed protocol takes its place in the order,
        // and the bookmark brings the user back to it.
        const db::Bookmark marca = p.bookmark();
        p.close();
        p.open();
        p.gotoBookmark(marca);
    };
    Protocolo->afterDelete = [](db::DataSet&) { cid10Commit(); };
    // The memo follows the record by hand. It is filled while browsing only, because record
    // signals during an edit would otherwise overwrite what the user is typing.
    connect(fonteProtocolo, &db::DataSource::recordChanged, m_ui->TabCriarProtocolos, [this] {
        if (Protocolo->state() != db::State::Browse) return;
        db::Field* f = Protocolo->active() && !Protocolo->isEmpty() ? Protocolo->findField(QStringLiteral("PROTOCOLO")) : nullptr;
        m_ui->MemoProtocolo->setPlainText(f ? f->asString() : QString());
    });
    // Tied to the editor's page: the datasets' last signals, when the window goes, find it gone.
    connect(fonteProtocolo, &db::DataSource::stateChanged, m_ui->TabCriarProtocolos, [this] { atualizaBotoes(); });
    connect(fonteProtocolo, &db::DataSource::recordChanged, m_ui->TabCriarProtocolos, [this] { atualizaBotoes(); });

    Drogas = new db::DataSet(this);
    Drogas->setObjectName(QStringLiteral("Drogas"));
    cid10Banco(Drogas);
    Drogas->keyFields = QStringLiteral("INDICE");
    // Here :INDICE is the protocol's number, supplied by the master source, so the list holds the
    // lines of the current protocol. In the refresh statement below, :INDICE is the line's own
    // key.
    Drogas->setSql({QStringLiteral("SELECT * FROM CIDPROT2"), QStringLiteral("WHERE CIDPROT2.CODCIDPROT1 = :INDICE"),
                    QStringLiteral("ORDER BY INDICE DESC")});
    Drogas->setRefreshSql(QStringLiteral("SELECT * FROM CIDPROT2 WHERE INDICE = :INDICE"));
    Drogas->setInsertSql(QStringLiteral(
        "INSERT INTO CIDPROT2 (INDICE, CODCIDPROT1, DROGA, TIPODROGA, DOSEPROTOCOLO, MEDIDA, TIPOINFUSAO, CICLO, VIA, "
        "OBSERVACAO, DOSEDIARIA, USER1, DATA1) VALUES (:INDICE, :CODCIDPROT1, :DROGA, :TIPODROGA, :DOSEPROTOCOLO, "
        ":MEDIDA, :TIPOINFUSAO, :CICLO, :VIA, :OBSERVACAO, :DOSEDIARIA, :USER1, :DATA1)"));
    Drogas->setModifySql(QStringLiteral(
        "UPDATE CIDPROT2 SET DROGA = :DROGA, TIPODROGA = :TIPODROGA, DOSEPROTOCOLO = :DOSEPROTOCOLO, MEDIDA = :MEDIDA, "
        "TIPOINFUSAO = :TIPOINFUSAO, CICLO = :CICLO, VIA = :VIA, OBSERVACAO = :OBSERVACAO, DOSEDIARIA = :DOSEDIARIA, "
        "USER2 = :USER2, DATA2 = :DATA2 WHERE INDICE = :OLD_INDICE"));
    Drogas->setDeleteSql(QStringLiteral("DELETE FROM CIDPROT2 WHERE INDICE = :OLD_INDICE"));
    Drogas->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CIDPROT2"), 1,
                              db::DataSet::GeneratorField::Apply::OnPost};
    Drogas->setMasterSource(fonteProtocolo);
    Drogas->onNewRecord = [this](db::DataSet& d) {
        // Ties the new line to the protocol shown at that moment. The update statement leaves
        // CODCIDPROT1 out, so editing a line cannot move it to another protocol.
        d.fieldByName(QStringLiteral("CODCIDPROT1"))->setValue(Protocolo->fieldByName(QStringLiteral("INDICE"))->value());
        d.fieldByName(QStringLiteral("USER1"))->setValue(cid10Usuario());
        d.fieldByName(QStringLiteral("DATA1"))->setValue(QDateTime::currentDateTime());
    };
    // The check runs before the audit fields are set, and Abort leaves the line open for
    // correction. Text made of blanks counts as missing.
    Drogas->beforePost = [](db::DataSet& d) {
        // Drug, kind, dose and cycle are required.
        for (const char* campo : {"DROGA", "TIPODROGA", "DOSEPROTOCOLO", "CICLO"})
            if (d.fieldByName(QString::fromLatin1(campo))->asString().trimmed().isEmpty()) {
                ui::warning(QStringLiteral("Preencha Droga, Tipo, Dose Protocolo e Ciclo."));
                throw db::Abort();
            }
        // The grid offers "Q - QUIMITERAPIA", but only its letter is kept: trimmed, cut to one
        // character and put in upper case, it becomes "Q". A typed "q" ends the same way.
        d.fieldByName(QStringLiteral("TIPODROGA"))
            ->setValue(d.fieldByName(QStringLiteral("TIPODROGA"))->asString().trimmed().left(1).toUpper());
        if (d.state() != db::State::Edit) return;
        d.fieldByName(QStringLiteral("USER2"))->setValue(cid10Usuario());
        d.fieldByName(QStringLiteral("DATA2"))->setValue(QDateTime::currentDateTime());
    };
    Drogas->afterPost = [](db::DataSet& d) {
        cid10Commit();
        d.refresh();
    };
    Drogas->afterDelete = [](db::DataSet&) { cid10Commit(); };
    m_ui->DBGrid5->setDataSource(new db::DataSource(Drogas, this));
    m_ui->DBGrid5->setColumns({{QStringLiteral("DROGA"), QStringLiteral("Droga"), 200},
                               {QStringLiteral("TIPODROGA"), QStringLiteral("Tipo"), 40},
                               {QStringLiteral("DOSEPROTOCOLO"), QStringLiteral("Dose Protocolo"), 90},
                               {QStringLiteral("MEDIDA"), QStringLiteral("Medida"), 60},
                               {QStringLiteral("TIPOINFUSAO"), QStringLiteral("Dias Infusão"), 80},
                               {QStringLiteral("CICLO"), QStringLiteral("Ciclo"), 90},
                               {QStringLiteral("VIA"), QStringLiteral("Via"), 60},
                               {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 200}});
    m_ui->DBGrid5->setEditable(true);
    m_ui->DBGrid5->setFieldEditor(QStringLiteral("TIPODROGA"),
                                  {false, {QStringLiteral("Q - QUIMITERAPIA"), QStringLiteral("P - PRÉ-MEDICACAO")}, true});
    m_ui->DBGrid5->setFieldEditor(QStringLiteral("MEDIDA"), {false, {QStringLiteral("mg/m2"), QStringLiteral("ml")}, false});

    BotaoPrimeiro = m_ui->BotaoPrimeiro;
    BotaoAnterior = m_ui->BotaoAnterior;
    BotaoProximo = m_ui->BotaoProximo;
    BotaoUltimo = m_ui->BotaoUltimo;
    BotaoIncluir = m_ui->BotaoIncluir;
    BotaoAlterar = m_ui->BotaoAlterar;
    BotaoApagar = m_ui->BotaoApagar;
    BotaoGravar = m_ui->BotaoGravar;
    BotaoCancelar = m_ui->BotaoCancelar;
    LabelEstado = m_ui->LabelEstado;
    // The protocols are read in descending order, so the four buttons are crossed: the lowest
    // number is the last row, and going forward in number means going back in the dataset.
    connect(BotaoPrimeiro, &QPushButton::clicked, this, ui::guarded([this] { Protocolo->last(); }));
    connect(BotaoAnterior, &QPushButton::clicked, this, ui::guarded([this] { Protocolo->next(); }));
    connect(BotaoProximo, &QPushButton::clicked, this, ui::guarded([this] { Protocolo->prior(); }));
    connect(BotaoUltimo, &QPushButton::clicked, this, ui::guarded([this] { Protocolo->first(); }));
    connect(BotaoIncluir, &QPushButton::clicked, this, ui::guarded([this] {
        ExigeDireito(this, "INCLUIR");
        Protocolo->append();
        // The memo is cleared by hand, since its handler ignores records that are not being
        // browsed and the text of the previous protocol would stay.
        m_ui->MemoProtocolo->clear();
    }));
    connect(BotaoAlterar, &QPushButton::clicked, this, ui::guarded([this] {
        ExigeDireito(this, "ALTERAR");
        Protocolo->edit();
    }));
    connect(BotaoApagar, &QPushButton::clicked, this, ui::guarded([this] { ApagarProtocolo(); }));
    connect(BotaoGravar, &QPushButton::clicked, this, ui::guarded([this] {
        ExigeDireitoDeGravar(this, *Protocolo);
        Protocolo->post();
    }));
    connect(BotaoCancelar, &QPushButton::clicked, this, ui::guarded([this] {
        Protocolo->cancel();
        // The canceled text is still in the unbound memo, so the stored one is put back, or
        // nothing when there is no record.
        db::Field* f = Protocolo->active() && !Protocolo->isEmpty() ? Protocolo->findField(QStringLiteral("PROTOCOLO")) : nullptr;
        m_ui->MemoProtocolo->setPlainText(f ? f->asString() : QString());
    }));
    // A double click on the list shows that protocol alone in the editor.
    connect(DBGrid3, &QAbstractItemView::doubleClicked, this, [this] {
        ui::runGuarded([this] {
            if (ListaProtocolos->isEmpty()) return;
            const int numero = ListaProtocolos->fieldByName(QStringLiteral("INDICE"))->asInteger();
            // The number is read before the page turns, because turning it runs AbreProtocolos,
            // which reopens the list and would lose the clicked row. The filter is applied after
            // that, over the protocols just reopened.
            PageControl3->setCurrentIndex(1);
            Protocolo->close();
            Protocolo->setSqlLine(1, QStringLiteral("WHERE INDICE = :NUMERO"));
            Protocolo->setParam(QStringLiteral("NUMERO"), numero);
            Protocolo->open();
        });
    });

    // Colours are applied only where the data module exists and holds a valid one; otherwise the
    // grids keep their own.
    if (TDados* d = Dados(); d && d->CorDBGridTit.isValid())
        for (ui::DBGrid* g : {DBGrid1, DBGrid2, DBGrid3, DBGrid4}) g->setTitleColor(d->CorDBGridTit);
    if (TDados* d = Dados(); d && d->CorDBGrid.isValid())
        for (ui::DBGrid* g : {DBGrid1, DBGrid2, DBGrid3, DBGrid4}) g->setOddRowColor(d->CorDBGrid);
    if (TDados* d = Dados(); d && d->CorTitulo.isValid()) {
        QPalette p = PainelPacientes->palette();
        p.setColor(QPalette::Window, d->CorTitulo);
        PainelPacientes->setPalette(p);
    }

    const QDate hoje = QDate::currentDate();
    // The period starts as the current year so far: on 10 March it runs from 1 January to 10
    // March.
    DataInicial->setDate(QDate(hoje.year(), 1, 1));
    DataFinal->setDate(hoje);

    // Each edit has its own counter and flag: w_Busca looks in the description and w_Busca1 in the
    // code, told apart by the last argument.
    connect(Timer1, &QTimer::timeout, this,
            ui::guarded([this] { tique(w_Busca, m_tiques1, m_pendente1, true); }));
    connect(Timer2, &QTimer::timeout, this,
            ui::guarded([this] { tique(w_Busca1, m_tiques2, m_pendente2, false); }));
    // Each change starts the count again, so a search waits for the end of the typing instead of
    // running at each letter.
    connect(w_Busca, &QLineEdit::textChanged, this, [this] {
        m_tiques1 = 0;
        m_pendente1 = true;
    });
    connect(w_Busca1, &QLineEdit::textChanged, this, [this] {
        m_tiques2 = 0;
        m_pendente2 = true;
    });
    w_Busca->installEventFilter(this);
    w_Busca1->installEventFilter(this);
    connect(CheckBox1, &QCheckBox::clicked, this, ui::guarded([this] { CheckBox1Click(); }));
    connect(BotaoWeb, &QPushButton::clicked, this, ui::guarded([this] { AtualizarViaWeb(); }));
    connect(BotaoFiltrar, &QPushButton::clicked, this, ui::guarded([this] { FiltrarClick(); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        // The title gives just a position; the name that goes on to the SQL is taken from the
        // fixed column list.
        if (coluna >= 0 && coluna < cid10Colunas().size())
            ui::runGuarded([&] { OrdenaPor(cid10Colunas().at(coluna).fieldName); });
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) { ui::runGuarded([this] { MontaArvore(); }); });
    // Title clicks turn the direction; on the associations the code or protocol column also sets the order.
    connect(DBGrid3->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int) {
        ui::runGuarded([this] {
            if (ListaProtocolos->state() != db::State::Browse) return;
            ListaProtocolos->close();
            // Turns the direction on the single line that holds it, after closing the query whose
            // text is being changed. The list starts as ASC, so the first click gives DESC.
            ListaProtocolos->setSqlLine(2, ListaProtocolos->sql().value(2) == QStringLiteral("DESC") ? QStringLiteral("ASC")
                                                                                                 : QStringLiteral("DESC"));
            ListaProtocolos->open();
        });
    });
    connect(DBGrid4->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        ui::runGuarded([this, coluna] {
            if (Amarra->state() != db::State::Browse) return;
            Amarra->close();
            // Only the first two columns change the order; a click on the description keeps it.
            // The direction turns in each case, so starting from DESC a first click on the code
            // sorts it ascending.
            if (coluna == 0) Amarra->setSqlLine(2, QStringLiteral("ORDER BY A.CID"));
            if (coluna == 1) Amarra->setSqlLine(2, QStringLiteral("ORDER BY A.PROTOCOLO"));
            Amarra->setSqlLine(3, Amarra->sql().value(3) == QStringLiteral("DESC") ? QStringLiteral("ASC")
                                                                                 : QStringLiteral("DESC"));
            Amarra->open();
        });
    });
    connect(PageControl3, &QTabWidget::currentChanged, this, [this](int) { ui::runGuarded([this] { AbreProtocolos(); }); });
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int p) { ui::runGuarded([&] { mudouSubPagina(p); }); });

    if (!TeclaInicial.isEmpty()) {
        // Setting the text counts as a change and marks a search as pending. The reset further
        // down cancels that, so the window opens on its normal list and the text is searched only
        // after another change or Enter.
        w_Busca->setText(TeclaInicial);
        w_Busca->end(false);
    } else {
        w_Busca->clear();
    }
    m_tiques1 = m_tiques2 = 0;
    m_pendente1 = m_pendente2 = false;
    ui::runGuarded([this] {
        reabreLista();
        AbreProtocolos();
    });
}

// Reads the protocols, the links and the drug lines again. It runs on page changes and each time
// the window becomes active, so it must not disturb an edit in progress: a link being written
// stops it altogether.
void TCad_Cid10::AbreProtocolos()
{
    if (Amarra->state() == db::State::Edit || Amarra->state() == db::State::Insert) return;
    ListaProtocolos->close();
    cid10Banco(ListaProtocolos);
    ListaProtocolos->open();
    Amarra->close();
    cid10Banco(Amarra);
    Amarra->open();
    // A drug line being written stays for its grid, which saves it as the
    // page turns or, refused, brings the user back to it: reopening the
    // protocol here would refuse it again with the focus on a hidden page.
    const bool drogaEscrita = Drogas->state() == db::State::Edit || Drogas->state() == db::State::Insert;
    // An inactive dataset is accepted as well as a browsing one, which is how the first opening
    // gets through.
    if ((Protocolo->state() == db::State::Browse || Protocolo->state() == db::State::Inactive) && !drogaEscrita) {
        Protocolo->close();
        cid10Banco(Protocolo);
        // Set before the protocol opens, because the drug lines follow it as their master.
        cid10Banco(Drogas);
        Protocolo->open();
        Drogas->close();
        Drogas->open();
    }
    atualizaBotoes();
}

bool TCad_Cid10::direito(const char* coluna) const
{
    const QString usuario = Sessao().UsuarioEmUso;
    // A master user has each right without a look at the table. Anyone else needs the access list
    // open and a row for this user and this program with "S" in the column asked for; a closed
    // list or a missing row refuses.
    if (UsuarioMestre(usuario)) return true;
    db::DataSet* acesso = DadosUsuarios() ? DadosUsuarios()->Acesso : nullptr;
    if (usuario.isEmpty() || !acesso || !acesso->active()) return false;
    return acesso->locate(QStringLiteral("OPERADOR;PROGRAMA"), {usuario.toInt(), QStringLiteral("C.I.D. - 10")}) &&
           regra::tx(acesso, coluna) == QLatin1String("S");
}

// Derives the whole toolbar from the state of the protocol dataset. Moving, adding, changing and
// deleting need browsing, the last two a record as well; saving and canceling need an edit. When
// the dataset is closed, none of them is enabled.
void TCad_Cid10::atualizaBotoes()
{
    const db::State estado = Protocolo->state();
    const bool navegando = estado == db::State::Browse;
    const bool editando = estado == db::State::Edit || estado == db::State::Insert;
    for (QPushButton* b : {BotaoPrimeiro, BotaoAnterior, BotaoProximo, BotaoUltimo}) b->setEnabled(navegando);
    BotaoIncluir->setEnabled(navegando && direito("INCLUIR"));
    BotaoAlterar->setEnabled(navegando && !Protocolo->isEmpty() && direito("ALTERAR"));
    BotaoApagar->setEnabled(navegando && !Protocolo->isEmpty() && direito("EXCLUIR"));
    BotaoGravar->setEnabled(editando);
    BotaoCancelar->setEnabled(editando);
    // The memo is not bound to the dataset, so it has to be locked here outside an edit.
    m_ui->MemoProtocolo->setReadOnly(!editando);
    LabelEstado->setText(estado == db::State::Insert ? QStringLiteral("Incluindo...")
                         : estado == db::State::Edit ? QStringLiteral("Editando...")
                                                     : QStringLiteral("Navegando..."));
}

void TCad_Cid10::ApagarProtocolo()
{
    ExigeDireito(this, "EXCLUIR");
    // The button's state already sums up that the dataset is browsing, has a record and the user
    // may delete, so it also guards calls that do not come from a click.
    if (!BotaoApagar->isEnabled()) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Buttons::YesNo) ==
        ui::Answer::No)
        return;
    Protocolo->remove();
}

TCad_Cid10::~TCad_Cid10()
{
    // The datasets go after the buttons: their last state change must not reach them.
    for (db::DataSource* f : findChildren<db::DataSource*>()) f->disconnect(this);
}

// Supplies the reference database for AtualizarViaWeb in place of the configured one. Only the
// pointers are kept, so the caller has to keep both objects alive for as long as that method may
// run.
void TCad_Cid10::setReferencia(db::Database* banco, db::Transaction* tr)
{
    m_refBanco = banco;
    m_refTrans = tr;
}

// An empty text stands for no current record, whether the list is closed or has no rows;
// ExcluirCid relies on that to do nothing.
QString TCad_Cid10::codigoAtual() const
{
    if (!CID10->active() || CID10->isEmpty()) return {};
    db::Field* f = CID10->findField(QStringLiteral("CID10"));
    return f ? f->asString().trimmed() : QString();
}

// The fixed WHERE 1 = 1 lets the search be added with AND whether or not the category limit is on.
// With the box off, a code search and the order CID10, the lines read WHERE 1 = 1, AND
// UPPER(C.CID10) >= ..., ORDER BY CID10, ASC.
void TCad_Cid10::aplicaCondicao()
{
    // The category limit and the search combine into one WHERE.
    CID10->setSql({QStringLiteral("SELECT C.*, CASE C.RESTRSEXO WHEN '1' THEN 'Masculino' WHEN '3' THEN 'Feminino' "
                                  "WHEN '5' THEN 'Ambos' ELSE '' END AS CID10SEXO FROM CID C"),
                   m_categoria ? QStringLiteral("WHERE C.CAT = 'S'") : QStringLiteral("WHERE 1 = 1"),
                   m_condicao.isEmpty() ? QString() : QStringLiteral("AND ") + m_condicao,
                   QStringLiteral("ORDER BY ") + m_ordem, m_descendente ? QStringLiteral("DESC") : QStringLiteral("ASC")});
    // Parameters of the previous text are dropped first, and BUSCA is set only with a condition,
    // since without one the SQL has no such parameter.
    CID10->clearParams();
    if (!m_condicao.isEmpty()) CID10->setParam(QStringLiteral("BUSCA"), m_valor);
}

void TCad_Cid10::reabreLista()
{
    // The grid is kept quiet while the list is closed and opened. The controls are enabled again
    // on both ways out, because a failed search that left them off would freeze the grid.
    CID10->disableControls();
    try {
        CID10->close();
        cid10Banco(CID10);
        aplicaCondicao();
        CID10->open();
    } catch (...) {
        CID10->enableControls();
        throw;
    }
    CID10->enableControls();
}

void TCad_Cid10::tique(QLineEdit* edit, int& tiques, bool& pendente, bool descricao)
{
    ++tiques;
    // With an empty edit nothing runs and the list keeps its last condition; the flag stays on
    // until there is text again.
    if (tiques > kCid10Tiques && pendente && !edit->text().isEmpty()) busca(descricao);
}

void TCad_Cid10::busca(bool descricao)
{
    int& tiques = descricao ? m_tiques1 : m_tiques2;
    bool& pendente = descricao ? m_pendente1 : m_pendente2;
    QLineEdit* edit = descricao ? w_Busca : w_Busca1;
    // Reset before the search, so that one that fails is not tried again at each tick but waits
    // for the next change.
    tiques = 0;
    pendente = false;
    // The search belongs to the list, which is on the first page; on another page the request is
    // simply dropped.
    if (edit->text().isEmpty() || PageControl1->currentIndex() != 0) return;
    // The typed text is put in upper case to match the UPPER around the column. Accents are
    // removed for the description only.
    QString texto = cid10SemBrancosAoFim(edit->text().toUpper());
    if (descricao) texto = core::RetiraAcentos(texto);
    const QString coluna = descricao ? QStringLiteral("UPPER(C.DESCR)") : QStringLiteral("UPPER(C.CID10)");
    if (CheckBox1->isChecked()) {
        // Anywhere in the text; the user's own % and _ are literal here.
        m_condicao = coluna + QStringLiteral(" LIKE CAST(:BUSCA AS VARCHAR(120)) ESCAPE '\\'");
        // With the box on, a typed "50%" is bound as "%50\%%" and finds the sign itself.
        m_valor = QStringLiteral("%") + db::escapeLike(texto) + QStringLiteral("%");
    } else if (texto.startsWith(QLatin1Char('%'))) {
        // The user's own pattern, as typed.
        m_condicao = coluna + QStringLiteral(" LIKE CAST(:BUSCA AS VARCHAR(120))");
        // No % is added at the end, so "%FEBRE" finds descriptions that end in FEBRE, and a typed
        // _ stands for any one character.
        m_valor = texto;
    } else {
        // This is a starting point and not a filter by prefix: "J18" lists J18 and each code that
        // sorts after it.
        m_condicao = coluna + QStringLiteral(" >= CAST(:BUSCA AS VARCHAR(120))");
        m_valor = texto;
    }
    reabreLista();
    // Sent only after the list has reopened; a search that throws does not announce itself.
    Q_EMIT buscaFeita();
}

void TCad_Cid10::BuscaDescricao()
{
    busca(true);
}

void TCad_Cid10::BuscaCodigo()
{
    busca(false);
}

void TCad_Cid10::CheckBox1Click()
{
    // The box has two effects: here it limits the list to the rows with CAT = 'S', and in busca it
    // turns the next search into containment. The condition of the last search stays as it was.
    m_categoria = CheckBox1->isChecked();
    reabreLista();
}

void TCad_Cid10::OrdenaPor(const QString& campo)
{
    // The field name becomes part of the SQL text and cannot be bound as a parameter, so only
    // names from the column list are let through.
    bool conhecido = false;
    for (const ui::GridColumn& c : cid10Colunas()) conhecido = conhecido || c.fieldName == campo;
    if (!conhecido) return;
    // A new column starts ascending and the same one turns: DESCR, then DESCR again gives
    // descending, and a third click ascending. The direction is worked out before m_ordem changes,
    // as it compares with the previous column.
    m_descendente = m_ordem == campo && !m_descendente;
    m_ordem = campo;
    reabreLista();
}

// The commit comes first, so the change is stored even if the reload fails. The list is then read
// again, which puts the row in its place in the order, and the bookmark returns to it.
void TCad_Cid10::salvou()
{
    cid10Commit();
    const db::Bookmark marca = CID10->bookmark();
    reabreLista();
    CID10->gotoBookmark(marca);
}

void TCad_Cid10::ExcluirCid()
{
    if (codigoAtual().isEmpty()) return;
    try {
        CID10->remove();
    } catch (const db::Abort&) {
    }
}

// With no current record the title ends with an empty code and description.
void TCad_Cid10::atualizaCabecalho()
{
    QString descr;
    if (CID10->active() && !CID10->isEmpty())
        if (db::Field* f = CID10->findField(QStringLiteral("DESCR"))) descr = f->asString();
    PainelPacientes->setText(QStringLiteral("Todos Pacientes Atendidos com o CID ") + codigoAtual() +
                             QStringLiteral(" - ") + descr);
}

void TCad_Cid10::mudouSubPagina(int pagina)
{
    if (pagina == 1) atualizaCabecalho();
}

void TCad_Cid10::FiltrarClick()
{
    // The title is renewed along with the list, so that it names the code the patients are being
    // read for.
    atualizaCabecalho();
    Pacientes->close();
    cid10Banco(Pacientes);
    Pacientes->setSql(
        {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY C1.A_DATAFAT DESC, C1.A_HORA DESC) AS CONTAGEM,"),
         QStringLiteral("C1.CODIGOCPS, C1.CODIGOPAC, C1.A_HORA, C1.CONVENIO, C1.ESTADO, C1.GRAVIDADE, C1.A_CID, "
                        "C1.CHAMADORPROF, P.A_NOME, P.NASC, CV.A_NOME AS NOMECONVENIO, E.NOME AS NOMEESPECIALIDADE"),
         QStringLiteral("FROM CPS1 C1"), QStringLiteral("LEFT JOIN PACIENTE P ON P.CODIGOPAC = C1.CODIGOPAC"),
         QStringLiteral("LEFT JOIN CONVENIO CV ON CV.CONVENIO = C1.CONVENIO"),
         QStringLiteral("LEFT JOIN ESPECIALIDADE E ON E.CODESP = C1.ESPECIALIDADE"),
         // Both days whole: from the first day's start to before the day after the last.
         QStringLiteral("WHERE C1.A_DATAFAT >= :DE AND C1.A_DATAFAT < :ATE AND C1.A_CID = :CID"),
         QStringLiteral("ORDER BY C1.A_DATAFAT DESC, C1.A_HORA DESC")});
    // For a last day of 10 March the limit is 11 March at 00:00, compared with "less than", so an
    // attendance at 23:59 on the 10th is still included.
    Pacientes->setParam(QStringLiteral("DE"), QDateTime(DataInicial->date(), QTime(0, 0)));
    Pacientes->setParam(QStringLiteral("ATE"), QDateTime(DataFinal->date().addDays(1), QTime(0, 0)));
    Pacientes->setParam(QStringLiteral("CID"), codigoAtual());
    Pacientes->open();
}

// Fills in missing full descriptions from a reference CID database, after asking the user.
// Descriptions already present are left alone, and codes that exist in the reference but not here
// are not added.
void TCad_Cid10::AtualizarViaWeb()
{
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Você gostaria realmente de Refazer o CID?"),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // Filled only when the connection comes from the installation settings. They are declared
    // before the query that uses them, so the query is destroyed first, then the transaction and
    // then the database.
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<db::Transaction> trans;
    db::Database* ref = m_refBanco;
    db::Transaction* refTr = m_refTrans;
    if (!ref) {
        const QString caminho = ValorInstalacao(QStringLiteral("cidreferencia"), QStringLiteral("banco")).trimmed();
        if (caminho.isEmpty()) {
            ui::warning(QStringLiteral("O banco de referência do CID-10 não está configurado (instalacao.ini, "
                                       "seção [cidreferencia]). Nenhuma descrição foi alterada."));
            return;
        }
        const QString servidor = ValorInstalacao(QStringLiteral("cidreferencia"), QStringLiteral("servidor")).trimmed();
        banco = std::make_unique<db::Database>();
        // With a server the name becomes server:path, and without one the path alone.
        banco->setDatabaseName(servidor.isEmpty() ? caminho : servidor + QLatin1Char(':') + caminho);
        banco->setUserName(ValorInstalacao(QStringLiteral("cidreferencia"), QStringLiteral("usuario")).trimmed());
        banco->setPassword(ValorInstalacao(QStringLiteral("cidreferencia"), QStringLiteral("senha")));
        trans = std::make_unique<db::Transaction>(banco.get());
        trans->setReadOnly(true);
        ref = banco.get();
        refTr = trans.get();
    }
    db::Query referencia;
    referencia.setDatabase(ref);
    referencia.setTransaction(refTr);
    referencia.setSql(QStringLiteral("SELECT CID10, DESCR, DESCRICAO FROM CID ORDER BY CID10"));
    referencia.open();
    for (; !referencia.eof(); referencia.next()) {
        const QString codigo = referencia.fieldByName(QStringLiteral("CID10"))->asString().trimmed();
        const QString descricao = referencia.fieldByName(QStringLiteral("DESCRICAO"))->asString();
        // Narrows the window's own list to one code and edits it there, so the update goes through
        // the same handlers as a change made by hand.
        m_condicao = QStringLiteral("C.CID10 = :BUSCA");
        m_valor = codigo;
        reabreLista();
        // A blank reference text has nothing to offer, and an empty list means that the code is
        // not in this registry.
        if (descricao.trimmed().isEmpty() || CID10->isEmpty()) continue;
        repaint();
        if (CID10->fieldByName(QStringLiteral("DESCRICAO"))->asString().trimmed().isEmpty()) {
            CID10->edit();
            CID10->fieldByName(QStringLiteral("DESCRICAO"))->setValue(descricao);
            // Posting runs salvou, which commits and reloads this one-code list. Each description
            // is therefore stored on its own, and an error halfway keeps those already written.
            CID10->post();
        }
    }
    referencia.close();
    // Ends the reading transaction, including one that was handed in through setReferencia.
    if (refTr && refTr->inTransaction()) refTr->commit();
}

void TCad_Cid10::MontaArvore()
{
    // The tree is built once, on the first page change, and is not rebuilt when codes change
    // later.
    if (m_arvoreFeita || TreeView1->topLevelItemCount() > 0) return;
    db::Query q;
    cid10Banco(&q);
    // The order by code is required by montaArvoreCid10, which finds parents by the rows that came
    // before.
    q.setSql({QStringLiteral("SELECT CID10, DESCR"), QStringLiteral("FROM CID"), QStringLiteral("ORDER BY CID10"),
              QStringLiteral("ASC")});
    q.open();
    QList<QPair<QString, QString>> linhas;
    for (; !q.eof(); q.next())
        linhas.append({q.fieldByName(QStringLiteral("CID10"))->asString(), q.fieldByName(QStringLiteral("DESCR"))->asString()});
    q.close();
    const QList<Cid10No> nos = montaArvoreCid10(linhas);
    QList<QTreeWidgetItem*> itens;
    itens.reserve(nos.size());
    for (const Cid10No& no : nos) {
        // A node's parent has a lower index, so its item is already in the list when it is needed.
        // Items are appended one for each node to keep the two lists in step.
        QTreeWidgetItem* item = no.pai < 0 ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(itens.at(no.pai));
        item->setText(0, no.texto);
        itens.append(item);
    }
    // Set only at the end, so a query that fails is tried again at the next page change, while an
    // empty table is not read over and over.
    m_arvoreFeita = true;
}

bool TCad_Cid10::event(QEvent* e)
{
    // Coming back to the window, from another one or from a lookup, reads the protocols again;
    // AbreProtocolos itself protects a row being edited.
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { AbreProtocolos(); });
    return QWidget::event(e);
}

bool TCad_Cid10::eventFilter(QObject* o, QEvent* e)
{
    // Only the timer of the edit with the focus runs, so the two searches cannot replace each
    // other's condition by turns.
    if (e->type() == QEvent::FocusIn && (o == w_Busca || o == w_Busca1)) {
        (o == w_Busca ? Timer1 : Timer2)->start();
        (o == w_Busca ? Timer2 : Timer1)->stop();
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == w_Busca || o == w_Busca1) {
            const bool descricao = o == w_Busca;
            // Leaves the counter one tick short of the search and marks it as pending, so Enter
            // searches at the next tick even when the text has not changed.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                (descricao ? m_tiques1 : m_tiques2) = kCid10Tiques;
                (descricao ? m_pendente1 : m_pendente2) = true;
                return true;
            }
            // The arrows move in the list while the focus stays in the edit. On a closed or empty
            // list the key goes on to the edit as usual.
            if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && CID10->active() && !CID10->isEmpty()) {
                ui::runGuarded([&] {
                    if (k->key() == Qt::Key_Down) CID10->next();
                    else CID10->prior();
                    // Putting the row's value into the edit counts as a change, so once the arrows
                    // rest the list is searched again from that value.
                    const QString valor = CID10->fieldByName(descricao ? QStringLiteral("DESCR") : QStringLiteral("CID10"))
                                              ->asString()
                                              .trimmed();
                    (descricao ? w_Busca : w_Busca1)->setText(valor);
                });
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}
