// The bed map's partial discharges and its interconsultation tab.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <utility>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <xlsxwriter.h>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "data/WhatsApp.h"
#include "inpatient/OcupLeito.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_OcupLeito.h"

namespace {

// True only for an open dataset in Edit or Insert. It decides whether Confirmar may post, whether
// NaoConfirmar may cancel, and whether a failed append in Button4Click has something to cancel.
bool interconsultaEditando(db::DataSet* ds) { return ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert); }

// A null value gives an empty text. The default format drops the time, so 5 March 2024 14:30
// becomes "05/03/2024".
QString interconsultaData(const QVariant& v, const char* formato = "dd/MM/yyyy")
{
    return v.isNull() ? QString() : v.toDateTime().toString(QLatin1String(formato));
}

int interconsultaUsuario() { return regrascadastro::usuarioLogado(*Dados()); }

}  // namespace

// Creates both datasets and connects their grids, buttons and refresh handlers, but opens neither.
// Inter2 is opened by AtualizaAltas for one admission and Interconsulta by Button2Click with the
// chosen filter.
void TOcupLeito::criaAltasInterconsultas()
{
    TSGBD* s = SGBD();
    // Partial discharges: the account parts of the inpatient.
    Inter2 = new db::DataSet(s->Fatura, s->TransFatura, this);
    Inter2->setObjectName(QStringLiteral("Inter2"));
    Inter2->setSql(QStringList{QStringLiteral("select INTER2.INTER2NO, INTER2.ALTAANESTESISTA,"),
                               QStringLiteral("INTER2.ALTAAUDITOR, INTER2.ALTAENFERMAGEM, INTER2.ALTAFARMACIA, INTER2.ALTAMEDICO, INTER2.A_DATA, "),
                               QStringLiteral("TRATAMENTO.NOME from INTER2"),
                               QStringLiteral("INNER JOIN TRATAMENTO ON (TRATAMENTO.TRATAMENTO=INTER2.TRATAMENTO)"),
                               QStringLiteral("where codigoint = :CODIGOCPS")});
    // Only the five discharge columns are written back, to the row found by INTER2NO. A_DATA and
    // the treatment's name are there for the grid alone.
    Inter2->setModifySql(QStringLiteral("update INTER2 set ALTAANESTESISTA = :ALTAANESTESISTA, ALTAAUDITOR = :ALTAAUDITOR, "
                                        "ALTAENFERMAGEM = :ALTAENFERMAGEM, ALTAFARMACIA = :ALTAFARMACIA, ALTAMEDICO = :ALTAMEDICO "
                                        "where INTER2NO = :OLD_INTER2NO"));
    Inter2->keyFields = QStringLiteral("INTER2NO");
    // Each confirmed change is made permanent at once. The retaining commit keeps the
    // transaction's context, so datasets open on TransFatura stay open.
    Inter2->afterPost = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    auto* xInter2 = new db::DataSource(Inter2, this);
    m_ui->DBGrid4->setDataSource(xInter2);
    m_ui->DBGrid4->setColumns({{QStringLiteral("A_DATA"), QStringLiteral("Data"), 90}, {QStringLiteral("NOME"), QStringLiteral("Tratamento"), 220}});
    connect(xInter2, &db::DataSource::recordChanged, this, [this] { mostraAltas(); });
    // Edit, post and cancel change the state without moving to another row, so recordChanged alone
    // would leave the three buttons with the wrong enabling.
    connect(xInter2, &db::DataSource::stateChanged, this, [this] { mostraAltas(); });
    connect(m_ui->Alterar, &QPushButton::clicked, this, ui::guarded([this] { AlterarClick(); }));
    connect(m_ui->Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(m_ui->NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { NaoConfirmarClick(); }));
    for (auto [botao, figura] : {std::pair{m_ui->Alterar, "alterar.bmp"}, std::pair{m_ui->Confirmar, "gravar.bmp"},
                                 std::pair{m_ui->NaoConfirmar, "cancelar.bmp"}})
        if (ExisteFigura(QLatin1String(figura))) botao->setIcon(FiguraBotao(QLatin1String(figura)));
    // AtualizaAltas tests the same setting, so while it is not "S" the panel is hidden and Inter2
    // is not opened there.
    m_ui->PanelAltas->setVisible(altasparciais == QLatin1String("S"));
    // Inter2 is still closed at this point, so this call blanks the dates and disables the three
    // buttons.
    mostraAltas();

    // Interconsultation requests: one row per requested item.
    Interconsulta = new db::DataSet(s->Fatura, s->TransFatura, this);
    Interconsulta->setObjectName(QStringLiteral("Interconsulta"));
    // Each list element is one numbered line of the statement, and Button2Click replaces the WHERE
    // line by its position, so adding or removing a line above it means changing that number too.
    // "WHERE 1 = 0" keeps the result empty until a filter is applied. The inner joins leave out an
    // item whose request, admission, doctor or specialty row is absent. SETOR joins ward and bed
    // names of a period still open, and is null when there is none.
    Interconsulta->setSql(QStringList{
        QStringLiteral("SELECT E2.SEQUENCIA, E2.A_NOTAMED, E2.A_DATA1, ESP.WHATSAPP, C.CODIGOCPS, E2.PROGRAMADO, E1.A_MEDICOS, "
                       "M.A_NOME AS NOMEMEDICO, E1.RESULTADO, E1.JUSTIFICATIVA, E2.DATACOLETA, E2.URGENTE, E2.ESPECIALIDADE, "
                       "ESP.NOME AS NOMEESPECIALIDADE, C.CODIGOPAC, E2.USERCOLETA, "
                       "(SELECT U.A_NOME FROM USUARIOS U WHERE U.CODIGO = E2.USERCOLETA) AS NOMEUSERCOLETA, "
                       "(SELECT P.A_NOME FROM PACIENTE P WHERE P.CODIGOPAC = C.CODIGOPAC) AS NOMEPACIENTE, "
                       "(SELECT P.NASC FROM PACIENTE P WHERE P.CODIGOPAC = C.CODIGOPAC) AS NASC, "
                       "(SELECT FIRST 1 A.A_NOME || '-' || l.a_nome from inter4 i4 inner join leitos l on (l.leito=i4.leito) "
                       "inner join alas a on (a.a_ala=l.a_grupo) where i4.codigoint=c.codigocps and i4.datafim is null) AS SETOR"),
        QStringLiteral("FROM EXAMES2 E2"), QStringLiteral("INNER JOIN EXAMES1 E1 ON (E1.A_NOTAMED=E2.A_NOTAMED)"),
        QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS=E1.CODIGOCPS)"), QStringLiteral("INNER JOIN MEDICOS M ON  (M.A_MEDICOS=E1.A_MEDICOS)"),
        QStringLiteral("INNER JOIN ESPECIALIDADE ESP ON (ESP.CODESP=E2.ESPECIALIDADE)"), QStringLiteral("WHERE 1 = 0"),
        QStringLiteral("ORDER BY CAST(E1.DATAHORA AS DATE)"), QStringLiteral("DESC")});
    // Only the evaluator and the evaluation time of the EXAMES2 item are saved through this
    // dataset. RESULTADO belongs to EXAMES1, so Button4Click writes it with a statement of its
    // own.
    Interconsulta->setModifySql(QStringLiteral("update EXAMES2 set USERCOLETA = :USERCOLETA, DATACOLETA = :DATACOLETA where SEQUENCIA = :OLD_SEQUENCIA"));
    Interconsulta->keyFields = QStringLiteral("SEQUENCIA");
    auto* xInterconsulta = new db::DataSource(Interconsulta, this);
    m_ui->DBGrid21->setDataSource(xInterconsulta);
    m_ui->DBGrid21->setColumns({{QStringLiteral("A_NOTAMED"), QStringLiteral("Id"), 55},
                                {QStringLiteral("A_DATA1"), QStringLiteral("Data"), 110},
                                {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 75},
                                {QStringLiteral("NOMEPACIENTE"), QStringLiteral("Nome Paciente"), 220},
                                {QStringLiteral("NASC"), QStringLiteral("Nasc"), 80},
                                {QStringLiteral("SETOR"), QStringLiteral("Setor"), 150},
                                {QStringLiteral("NOMEESPECIALIDADE"), QStringLiteral("Especialidade"), 140},
                                {QStringLiteral("PROGRAMADO"), QStringLiteral("Programado p/"), 110},
                                {QStringLiteral("NOMEMEDICO"), QStringLiteral("Profissional Solicitante"), 180},
                                {QStringLiteral("URGENTE"), QStringLiteral("Urgente!"), 55},
                                {QStringLiteral("DATACOLETA"), QStringLiteral("Realizado em"), 110},
                                {QStringLiteral("USERCOLETA"), QStringLiteral("Avaliado por"), 70},
                                {QStringLiteral("NOMEUSERCOLETA"), QStringLiteral("Médico Avaliação"), 160}});
    m_ui->DBGrid21->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(xInterconsulta, &db::DataSource::recordChanged, this, [this] { mostraInterconsulta(); });
    // Both ends start as today, which Button2Click turns into the whole current day.
    m_ui->data1->setDate(QDate::currentDate());
    m_ui->data2->setDate(QDate::currentDate());
    connect(m_ui->Button2, &QPushButton::clicked, this, ui::guarded([this] { Button2Click(); }));
    connect(m_ui->Button3, &QPushButton::clicked, this, ui::guarded([this] { Button3Click(); }));
    connect(m_ui->Button4, &QPushButton::clicked, this, ui::guarded([this] { Button4Click(); }));
    connect(m_ui->BotaoAjuda, &QPushButton::clicked, this, ui::guarded([this] { BotaoAjudaClick(); }));
    m_ui->BotaoAjuda->setVisible(!Arquivos::EnderecoAjudaOnline.trimmed().isEmpty());
}

// Brings the discharge dates and the three buttons into line with Inter2's current row and state.
// It runs on each row or state change and after AtualizaAltas reopens the dataset, and it accepts
// a closed or empty one.
void TOcupLeito::mostraAltas()
{
    const bool tem = Inter2->active() && !Inter2->isEmpty();
    const auto data = [&](const char* nome) { return tem ? interconsultaData(Inter2->fieldByName(QLatin1String(nome))->value()) : QString(); };
    m_ui->ALTAMEDICO->setText(data("ALTAMEDICO"));
    m_ui->ALTAFARMACIA->setText(data("ALTAFARMACIA"));
    m_ui->ALTAAUDITOR->setText(data("ALTAAUDITOR"));
    const bool editando = interconsultaEditando(Inter2);
    // Changing needs either the master user or an "S" in the ALTERAR field of the user's access
    // record.
    const bool pode = UsuarioMestre(interconsultaUsuario()) || regra::txAberto(DadosUsuarios()->Acesso, "ALTERAR").trimmed() == QLatin1String("S");
    // Alterar needs Browse while the other two need Edit or Insert, so it is never enabled
    // together with them.
    m_ui->Alterar->setEnabled(tem && Inter2->state() == db::State::Browse && pode);
    m_ui->Confirmar->setEnabled(editando);
    m_ui->NaoConfirmar->setEnabled(editando);
}

// Reloads the partial discharges for the admission selected in the list of the current tab:
// preinternados on the pre-admission tab, LeitoPac on the others.
void TOcupLeito::AtualizaAltas()
{
    if (altasparciais != QLatin1String("S")) return;
    db::Query* lista = PageControl1->currentIndex() == PreInternados ? preinternados : LeitoPac;
    const QVariant cps = lista->active() && !lista->isEmpty() ? lista->fieldByName(QStringLiteral("CODIGOCPS"))->value() : QVariant();
    Inter2->close();
    // With no selected row, or a null code, 0 is bound. The query still runs and replaces the rows
    // of the admission shown before.
    Inter2->setParam(QStringLiteral("CODIGOCPS"), cps.isNull() ? QVariant(0) : cps);
    Inter2->open();
    mostraAltas();
}

void TOcupLeito::AlterarClick()
{
    // Entering Edit fires stateChanged, and through it mostraAltas swaps the enabled buttons.
    if (Inter2->active() && !Inter2->isEmpty() && Inter2->state() == db::State::Browse) Inter2->edit();
}

void TOcupLeito::ConfirmarClick()
{
    // The post runs the update statement set in criaAltasInterconsultas, and afterPost then
    // commits it.
    if (interconsultaEditando(Inter2)) Inter2->post();
}

void TOcupLeito::NaoConfirmarClick()
{
    if (interconsultaEditando(Inter2)) Inter2->cancel();
}

// Refills the ward and specialty filters from the database and keeps the user's choice by its code
// rather than by its position, since the lists may have changed in between.
void TOcupLeito::AbreInterconsultas()
{
    // Read before clear(), which drops the items together with their data.
    const QVariant setor = m_ui->w_setor->currentData();
    m_ui->w_setor->clear();
    // The blank first item carries 0, which Button2Click takes as no ward filter because it only
    // applies codes above zero.
    m_ui->w_setor->addItem(QString(), 0);
    db::Query alas(SGBD()->Fatura, SGBD()->TransFatura);
    alas.setSql(QStringLiteral("SELECT A_ALA, A_NOME FROM ALAS ORDER BY A_NOME"));
    alas.open();
    for (; !alas.eof(); alas.next()) m_ui->w_setor->addItem(alas.field(1)->asString().trimmed(), alas.field(0)->asInteger());
    // findData gives -1 when the earlier ward is no longer listed, and qMax turns that into 0, the
    // blank item.
    m_ui->w_setor->setCurrentIndex(qMax(0, m_ui->w_setor->findData(setor)));
    const QVariant especialidade = m_ui->w_Especialidade->currentData();
    m_ui->w_Especialidade->clear();
    // Specialty codes are texts, so here the item that means no filter carries an empty string
    // instead of 0.
    m_ui->w_Especialidade->addItem(QString(), QString());
    db::Query esp(SGBD()->Fatura, SGBD()->TransFatura);
    // The code is trimmed because it becomes the item's data, which is compared on the next refill
    // and bound as the filter's value.
    esp.setSql(QStringLiteral("SELECT TRIM(CODESP) AS CODESP, NOME FROM ESPECIALIDADE WHERE INTERCONSULTA = 'S' ORDER BY NOME"));
    esp.open();
    for (; !esp.eof(); esp.next()) m_ui->w_Especialidade->addItem(esp.field(1)->asString().trimmed(), esp.field(0)->asString().trimmed());
    m_ui->w_Especialidade->setCurrentIndex(qMax(0, m_ui->w_Especialidade->findData(especialidade)));
}

// Runs the search: it builds the condition from the screen, puts it into the statement, binds the
// values and opens the dataset. When CheckExcel is ticked, the rows found are then exported and
// the spreadsheet is opened.
void TOcupLeito::Button2Click()
{
    // The filter's values are bound; the statement's text is the program's own.
    QString condicao = QStringLiteral("WHERE (((E2.CODIGOAMB='00020010') OR (E2.CODIGOAMB='10102019')) OR (E2.GRUPOSUS='02' AND "
                                      "E2.CODIGOAMB='05010032') OR (E2.GRUPOSUS='03' AND E2.CODIGOAMB='01010170'))");
    const QString especialidade = m_ui->w_Especialidade->currentData().toString().trimmed();
    if (!especialidade.isEmpty()) condicao += QStringLiteral(" AND E1.ESPECIALIDADE = :ESPECIALIDADE");
    // When ticked, discharged admissions are included as well. This affects both the ward
    // condition and the test on DATASAIDA below.
    const bool altas = m_ui->CheckBox3->isChecked();
    const int setor = m_ui->w_setor->currentData().toInt();
    // Normally the ward is that of a period still open. The last period of a discharged admission
    // has its end filled in, so with discharges included the test on DATAFIM must go, or those
    // admissions would drop out.
    if (setor > 0)
        condicao += altas ? QStringLiteral(" AND (SELECT FIRST 1 A_ALA FROM INTER4 I4 WHERE I4.CODIGOINT=C.CODIGOCPS) = :SETOR")
                          : QStringLiteral(" AND (SELECT FIRST 1 A_ALA FROM INTER4 I4 WHERE I4.CODIGOINT=C.CODIGOCPS AND I4.DATAFIM IS NULL) = :SETOR");
    // When neither of these two options is checked, no condition is added and both pending and
    // evaluated items are listed.
    if (m_ui->RadioPendentes->isChecked()) condicao += QStringLiteral(" AND USERCOLETA IS NULL");
    else if (m_ui->RadioAvaliados->isChecked()) condicao += QStringLiteral(" AND USERCOLETA IS NOT NULL");
    if (!altas) condicao += QStringLiteral(" AND C.DATASAIDA IS NULL");
    // Up to midnight at the start of the day after "Até".
    condicao += QStringLiteral(" AND CAST(E1.DATAHORA AS DATE) >= :DE AND E1.DATAHORA <= :ATE");
    Interconsulta->close();
    // The specialty and ward parameters exist only when their filters are used, so values left
    // from an earlier search must not reach a statement that lacks them.
    Interconsulta->clearParams();
    // Lines count from 0: SELECT is 0, FROM is 1, the four joins are 2 to 5 and WHERE is 6. The
    // whole line is replaced, so conditions of successive searches do not pile up.
    Interconsulta->setSqlLine(6, condicao);
    // This test and the one on setor must match those that added the clauses above, so that each
    // parameter is bound exactly when the statement has it.
    if (!especialidade.isEmpty()) Interconsulta->setParam(QStringLiteral("ESPECIALIDADE"), especialidade);
    if (setor > 0) Interconsulta->setParam(QStringLiteral("SETOR"), setor);
    Interconsulta->setParam(QStringLiteral("DE"), m_ui->data1->date());
    // With 10/03 chosen the limit is 11/03 00:00, so a request made on 10/03 at 18:45 is found.
    // Binding 10/03 at midnight would lose it.
    Interconsulta->setParam(QStringLiteral("ATE"), QDateTime(m_ui->data2->date().addDays(1), QTime(0, 0)));
    Interconsulta->open();
    mostraInterconsulta();
    if (!m_ui->CheckExcel->isChecked()) return;
    QString arquivo;
    // When arquivoPlanilha is set it supplies the path and no dialog is shown. In the same way,
    // abreEndereco replaces the desktop's opening of the file further down.
    if (arquivoPlanilha) arquivo = arquivoPlanilha();
    else
        arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Interconsultas"),
                                               QDir::home().filePath(QStringLiteral("interconsultas.xlsx")), QStringLiteral("Planilha (*.xlsx)"));
    // A cancelled dialog returns an empty name: the search result stays on screen and no file is
    // made.
    if (arquivo.isEmpty()) return;
    if (!ExportaInterconsultas(arquivo)) return;
    if (abreEndereco) abreEndereco(arquivo);
    else QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

// Writes the rows now loaded in Interconsulta to a new workbook, headings first, and returns true
// only when the file was closed without error. It tells the user of success or failure itself, so
// the caller needs no message of its own.
bool TOcupLeito::ExportaInterconsultas(const QString& arquivo)
{
    // The library takes the path as a narrow string, so it is given in the system's local
    // encoding, while cell texts go as UTF-8.
    const QByteArray caminho = arquivo.toLocal8Bit();
    lxw_workbook* livro = workbook_new(caminho.constData());
    if (!livro) {
        ui::error(QStringLiteral("Erro: não foi possível criar a planilha ") + arquivo);
        return false;
    }
    lxw_worksheet* folha = workbook_add_worksheet(livro, nullptr);
    // The order must follow the cells written below: the first title is for the request number,
    // and the other ten match the entries of celulas one by one.
    const char* titulos[] = {"ID", "DATA", "ATENDIMENTO", "NOME PACIENTE", "SETOR", "ESPECIALIDADE", "PROGRAMADO P/",
                             "PROFISSIONAL SOLICITANTE", "URGENTEE", "REALIZADO EM", "AVALIADO POR"};
    for (int c = 0; c < 11; ++c) worksheet_write_string(folha, 0, static_cast<lxw_col_t>(c), titulos[c], nullptr);
    lxw_row_t linha = 1;
    Interconsulta->disableControls();
    // The loop moves the dataset's own cursor, so the current row's key is kept to return to it
    // afterwards. An empty result leaves it null and the return is skipped.
    const QVariant atual = Interconsulta->isEmpty() ? QVariant() : Interconsulta->fieldByName(QStringLiteral("SEQUENCIA"))->value();
    for (Interconsulta->first(); !Interconsulta->eof(); Interconsulta->next()) {
        // All fields of a row are read before its first cell is written, and linha advances only
        // at the end. A row that fails therefore leaves no partial cells and no gap, and the next
        // one takes its place in the sheet.
        try {
            const auto tx = [&](const char* nome) { return Interconsulta->fieldByName(QLatin1String(nome))->asString().trimmed(); };
            const auto dt = [&](const char* nome) { return interconsultaData(Interconsulta->fieldByName(QLatin1String(nome))->value()); };
            const QStringList celulas{dt("A_DATA1"), tx("CODIGOCPS"), tx("NOMEPACIENTE"), tx("SETOR"), tx("NOMEESPECIALIDADE"),
                                      dt("PROGRAMADO"), tx("NOMEMEDICO"), tx("URGENTE"), dt("DATACOLETA"), tx("NOMEUSERCOLETA")};
            worksheet_write_number(folha, linha, 0, Interconsulta->fieldByName(QStringLiteral("A_NOTAMED"))->asInteger(), nullptr);
            for (qsizetype c = 0; c < celulas.size(); ++c) {
                const QByteArray texto = celulas.at(c).toUtf8();
                // Column 0 holds the request number, so texts are shifted by one: A_DATA1 at index
                // 0 goes to column 1, and NOMEUSERCOLETA at index 9 to column 10.
                worksheet_write_string(folha, linha, static_cast<lxw_col_t>(c + 1), texto.constData(), nullptr);
            }
            ++linha;
        } catch (const db::Error& e) {
            // A row that cannot be read is named and left out; the sheet goes on.
            ui::error(QStringLiteral("Erro: ") + e.message());
        }
    }
    if (!atual.isNull()) Interconsulta->locate(QStringLiteral("SEQUENCIA"), {atual});
    Interconsulta->enableControls();
    // The file is actually written here, so a path that cannot be written shows up now and not at
    // workbook_new. The call also frees the workbook, so neither livro nor folha may be used after
    // it.
    const lxw_error r = workbook_close(livro);
    if (r != LXW_NO_ERROR) {
        ui::error(QStringLiteral("Erro: ") + QString::fromUtf8(lxw_strerror(r)));
        return false;
    }
    ui::information(QStringLiteral("Excel gerado com sucesso."));
    return true;
}

// Shows the justification and result of the current row, or blanks them when there is none. It
// overwrites whatever was typed in MemoResultado, so code that needs that text must take it before
// the row changes.
void TOcupLeito::mostraInterconsulta()
{
    const bool tem = Interconsulta->active() && !Interconsulta->isEmpty();
    m_ui->MemoJustificativa->setPlainText(tem ? Interconsulta->fieldByName(QStringLiteral("JUSTIFICATIVA"))->asString() : QString());
    m_ui->MemoResultado->setPlainText(tem ? Interconsulta->fieldByName(QStringLiteral("RESULTADO"))->asString() : QString());
}

// Concludes the selected item: after confirmation it adds the charge where the agreement calls for
// one, then saves the result, marks the item as evaluated, records the evolution and commits.
void TOcupLeito::Button4Click()
{
    if (!Interconsulta->active() || Interconsulta->isEmpty() || Interconsulta->fieldByName(QStringLiteral("CODIGOCPS"))->isNull()) return;
    // A filled USERCOLETA is what marks an item as evaluated, here as in the search filter, so an
    // item is not concluded or charged a second time.
    if (!Interconsulta->fieldByName(QStringLiteral("USERCOLETA"))->isNull()) {
        ui::information(QStringLiteral("Interconsulta já confirmada"));
        return;
    }
    if (!ui::confirm(QStringLiteral("Deseja efetuar a evolução do especialista?"))) return;
    const qint64 cps = Interconsulta->fieldByName(QStringLiteral("CODIGOCPS"))->asLargeInt();
    // The keys and the typed text are copied up front, so the later steps do not depend on the
    // dataset staying on this row or on the memo keeping its content.
    const QVariant pedido = Interconsulta->fieldByName(QStringLiteral("A_NOTAMED"))->value();
    const QVariant item = Interconsulta->fieldByName(QStringLiteral("SEQUENCIA"))->value();
    const QString resultado = m_ui->MemoResultado->toPlainText();
    Dados()->FixaPaciente(Interconsulta->fieldByName(QStringLiteral("CODIGOPAC"))->asString());
    Dados()->FixaCPS(QString::number(cps));

    // The public health system charges the specialist's visit.
    db::DataSet* c = DadosAtendimento()->CPS1;
    db::Query convenio(SGBD()->Fatura, SGBD()->TransFatura);
    convenio.setSql(QStringLiteral("SELECT FROMCONVENIO FROM CONVENIO WHERE CONVENIO = :CONVENIO"));
    // With no open CPS1 row, 0 is bound in place of the agreement. If that finds no agreement, the
    // charge is skipped.
    convenio.setParam(QStringLiteral("CONVENIO"), c->active() && !c->isEmpty() ? c->fieldByName(QStringLiteral("CONVENIO"))->value() : QVariant(0));
    convenio.open();
    if (!convenio.isEmpty() && convenio.field(0)->asInteger() == 10) {
        db::DataSet* itens = DadosConta()->CPS2;
        try {
            db::Query medico(SGBD()->Fatura, SGBD()->TransFatura);
            medico.setSql(QStringLiteral("SELECT ESPECIAL FROM MEDICOS WHERE A_MEDICOS = :A_MEDICOS"));
            medico.setParam(QStringLiteral("A_MEDICOS"), Dados()->medicoatualsistema.trimmed().toInt());
            medico.open();
            const QString especial = medico.isEmpty() ? QString() : medico.field(0)->asString().trimmed();
            if (!itens->active()) itens->open();
            itens->append();
            regra::poe(itens, "CODIGOCPS2", cps);
            // DATA gets today at midnight, while HORA gets the full current date and time.
            regra::poe(itens, "DATA", QDateTime(QDate::currentDate(), QTime(0, 0)));
            regra::poe(itens, "HORA", QDateTime::currentDateTime());
            regra::poe(itens, "GRUPOSUS", QStringLiteral("03"));
            regra::poe(itens, "CODIGOAMB", QStringLiteral("01010170"));
            regra::poe(itens, "A_MEDICOS", Dados()->medicoatualsistema.trimmed().toInt());
            regra::poe(itens, "ESPECIALIDADE", especial);
            itens->post();
            ui::information(QStringLiteral("Cobrança Efetuada com sucesso!"));
        } catch (...) {
            // The charge is left out silently; the conclusion goes on.
            try {
                // Without the cancel, the shared CPS2 dataset would stay in Insert with a
                // half-filled item. A failure of the cancel itself is swallowed too, so that it
                // cannot stop the conclusion.
                if (interconsultaEditando(itens)) itens->cancel();
            } catch (...) {
            }
        }
    }

    // The result (stored as typed, bound), the request concluded and the
    // specialist's evolution: one unit of work.
    {
        // The three writes hold together only if store() is reached. An exception before it leaves
        // the unit unstored and skips the commit below.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        db::Query r(SGBD()->Fatura, SGBD()->TransFatura);
        // The result is stored by request number, so all items of the same request share it.
        r.setSql(QStringLiteral("UPDATE EXAMES1 SET RESULTADO = :RESULTADO WHERE A_NOTAMED = :A_NOTAMED"));
        r.setParam(QStringLiteral("RESULTADO"), resultado);
        r.setParam(QStringLiteral("A_NOTAMED"), pedido);
        r.execSQL();
        // Returns to the item by the key taken earlier, so that the evaluation is recorded on the
        // item the user confirmed.
        Interconsulta->locate(QStringLiteral("SEQUENCIA"), {item});
        Interconsulta->edit();
        Interconsulta->fieldByName(QStringLiteral("DATACOLETA"))->setValue(QDateTime::currentDateTime());
        Interconsulta->fieldByName(QStringLiteral("USERCOLETA"))->setValue(interconsultaUsuario());
        Interconsulta->post();
        db::Query e(SGBD()->Fatura, SGBD()->TransFatura);
        e.setSql(QStringLiteral("INSERT INTO EVOLUCAOENF (CODIGOCPS, DATAHORA, CONTEUDO, TIPOMED, TIPO, USER1, DATA1) "
                                "VALUES (:CODIGOCPS, :AGORA, :CONTEUDO, '2', '2', :USER1, :AGORA)"));
        e.setParam(QStringLiteral("CODIGOCPS"), cps);
        // One bound value fills both DATAHORA and DATA1, so the two times are identical.
        e.setParam(QStringLiteral("AGORA"), QDateTime::currentDateTime());
        e.setParam(QStringLiteral("CONTEUDO"), QStringLiteral("Avaliação: ") + resultado);
        e.setParam(QStringLiteral("USER1"), interconsultaUsuario());
        e.execSQL();
        unidade.store();
    }
    // The commit comes after the unit's scope has ended, and being a retaining one it leaves the
    // open datasets usable.
    SGBD()->TransFatura->commitRetaining();
    m_ui->MemoResultado->copy();
}

// Sends the selected request to the WhatsApp number of its specialty, with patient, admission,
// bed, date and requesting doctor. The requester's mobile number closes the text as the one to
// answer to.
void TOcupLeito::Button3Click()
{
    if (!Interconsulta->active() || Interconsulta->isEmpty()) return;
    const QString numero = Interconsulta->fieldByName(QStringLiteral("WHATSAPP"))->asString().trimmed();
    if (numero.isEmpty()) {
        ui::information(QStringLiteral("O sistema só pode enviar mensagens para Especialidades com Whatsapp preenchidos"));
        return;
    }
    const auto tx = [&](const char* nome) { return Interconsulta->fieldByName(QLatin1String(nome))->asString().trimmed(); };
    const QString razao = regra::txAberto(DadosEmpresa()->Empresas, "RAZAOSOCIAL").trimmed();
    const QString celular = regra::txAberto(DadosUsuarios()->Vendedor, "CELULAR").trimmed();
    const QString corpo = QStringLiteral("😄") + razao + QStringLiteral("¿Olá!¿") +
                          QStringLiteral("Estamos enviando mensagem para atendimento de interconsulta na especialidade ") +
                          tx("NOMEESPECIALIDADE") + QStringLiteral(" para o paciente ") + tx("NOMEPACIENTE") + QStringLiteral("\r\n") +
                          QStringLiteral("Atend.:") + tx("CODIGOCPS") + QStringLiteral("\r\n") + QStringLiteral("Leito: ") + tx("SETOR") +
                          QStringLiteral("\r\n") + QStringLiteral("Data: ") +
                          interconsultaData(Interconsulta->fieldByName(QStringLiteral("A_DATA1"))->value()) + QStringLiteral("\r\n") +
                          QStringLiteral("Solicitante: ") + tx("NOMEMEDICO") + QStringLiteral("\r\n") +
                          QStringLiteral("Responder somente para o numero ") + celular;
    // The country code 55 is put in front here, so the specialty's number must be stored without
    // it: 11987654321 is sent as 5511987654321.
    Dados()->SendToWhatsapp(LeParametro(QStringLiteral("numerowhatappgw")), QStringLiteral("55") + numero, QStringLiteral("zovudideziid"),
                            QStringLiteral("text"), corpo, QStringLiteral("S"));
}

void TOcupLeito::BotaoAjudaClick()
{
    const QString endereco = Arquivos::EnderecoAjudaOnline.trimmed();
    if (endereco.isEmpty()) return;
    // The page number is appended with no separator, so the configured address must already end
    // with what comes before it: one ending in "p=" gives "p=445".
    const QString pagina = endereco + QStringLiteral("445");
    if (abreEndereco) abreEndereco(pagina);
    else QDesktopServices::openUrl(QUrl(pagina));
}
