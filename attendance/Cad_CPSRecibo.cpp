// Commands of the attendance window around the account that are not line
// entry: the receipt of a privately paid attendance, the import of a price
// budget, the copy of the procedure lines into the authorisation requests,
// and the popups that tell who
// made a line, where a dispensed item came from and what a service is.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "attendance/AutoriaConta.h"
#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSInterno.h"
#include "attendance/ContaAmbLinhas.h"
#include "attendance/NumeraTiss.h"
#include "billing_reports/ControleRecibos.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosInternacao.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/report/Preview.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prints/ReciboParticular.h"
#include "ui_Cad_CPS.h"
#include "ui_ImpReciboParticular.h"

namespace {

// One value of the first row of a statement on a database, or null.
QVariantList reciboLinha(db::Database* banco, db::Transaction* tr, const QString& sql, const QVariantMap& params)
{
    // The columns come back in the order of the SELECT and callers read them by position, so a
    // change to a column list must be matched in the indexes. The list is empty both when the
    // database is absent and when no row matches.
    QVariantList r;
    if (!banco) return r;
    db::Query q(banco, tr);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    if (!q.isEmpty())
        for (int i = 0; i < q.fieldCount(); ++i) r << q.field(i)->value();
    return r;
}

// An index past the end reads as empty text, like a null. Callers can therefore format the result
// of a lookup that found nothing without testing it first.
QString reciboTexto(const QVariantList& linha, int i) { return i < linha.size() && !linha.at(i).isNull() ? linha.at(i).toString().trimmed() : QString(); }

// The user's name and department.
QVariantList reciboUsuario(const QString& codigo)
{
    // User codes are stored as text on the lines. One that is not a number skips the query, and
    // the popup then shows the code with a blank name and department.
    bool ok = false;
    const int c = codigo.trimmed().toInt(&ok);
    if (!ok) return {};
    return reciboLinha(SGBD()->Fatura, SGBD()->TransFatura,
                       QStringLiteral("SELECT U.A_NOME, D.NOME FROM USUARIOS U LEFT JOIN DEPTO D ON (D.DEPTO=U.DEPTO) WHERE U.CODIGO = :CODIGO"),
                       {{QStringLiteral("CODIGO"), c}});
}

// The stock entry an issued item came from, by the entry line of its bar code.
QString reciboEntrada(const QString& codigoBarra)
{
    // The entry line's number is the ten characters after the first one: "20000012345" gives
    // "0000012345", which is 12345. What follows the eleventh character is ignored.
    const QString sequencia = codigoBarra.mid(1, 10).trimmed();
    bool ok = false;
    const int seq = sequencia.toInt(&ok);
    // Letters, an empty text or a number too large for an int leave the traceability block out of
    // the popup.
    if (!ok) return QString();
    try {
        const QVariantList e = reciboLinha(
            SGBD()->Almoxa, SGBD()->TransAlmoxa,
            QStringLiteral("SELECT E1.NUMERO, E1.DATAENTR, E1.NUMERONF, C.NOME, C.CGC, E2.LOTE, E2.VALIDADE FROM ENTRA2 E2 "
                           "INNER JOIN ENTRA1 E1 ON (E1.NUMERO=E2.ENTRADA) INNER JOIN CADASTRO C ON (C.FORNECEDOR=E1.CLIFOR) "
                           "WHERE E2.SEQUENCIA = :SEQUENCIA"),
            {{QStringLiteral("SEQUENCIA"), seq}});
        // The joins are inner, so an entry line without its header or its supplier finds no row
        // and adds no block. A row that is found has seven columns, which is what lets the dates
        // below be read at 1 and 6.
        if (e.isEmpty()) return QString();
        const QDate dia = e.at(1).toDate();
        const QDate validade = e.at(6).toDate();
        return QStringLiteral("\r\r * * *RASTREABILIDADE * * * \rEntrada:") + reciboTexto(e, 0) + QStringLiteral(", Data:") +
               (dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) : QString()) + QStringLiteral(", NF:") + reciboTexto(e, 2) +
               QStringLiteral("\r") + reciboTexto(e, 4) + QStringLiteral(" - ") + reciboTexto(e, 3) + QStringLiteral("\rLote:") +
               reciboTexto(e, 5) + QStringLiteral("\rValidade:") + (validade.isValid() ? validade.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    } catch (const std::exception&) {
        // The traceability block is a courtesy: without it the authorship still shows.
        os::logSwallowed("TCad_CPS::MostraAuditoriaRastreabilidade entrada");
        return QString();
    }
}

QString reciboCampoTexto(db::Query* q, const char* nome)
{
    // findField is used so that a column the dataset lacks reads as empty, the same as a null. The
    // authorship popups can then be fed from line datasets with different columns.
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(nome)) : nullptr;
    if (!f || f->isNull()) return QString();
    // Timestamps are written day first with seconds; other types use the field's own text.
    if (f->value().typeId() == QMetaType::QDateTime) return f->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return f->asString().trimmed();
}

}  // namespace

void TCad_CPS::ligaRecibo()
{
    // The button and the member function are captured by value, since the connection outlives this
    // call. The handlers run inside ui::runGuarded because the commands refuse and fail by
    // exceptions, which must not escape into Qt's event loop.
    const auto clique = [this](QAbstractButton* b, void (TCad_CPS::*fn)()) {
        connect(b, &QAbstractButton::clicked, this, [this, fn] { ui::runGuarded([this, fn] { (this->*fn)(); }); });
    };
    clique(m_ui->w_Recibo, &TCad_CPS::w_ReciboClick);
    clique(m_ui->Orcamento, &TCad_CPS::OrcamentoClick);
    clique(m_ui->BitBtn16, &TCad_CPS::sp_TransferProcedimentoClick);
    m_ui->SpeedButton20->setToolTip(QStringLiteral("Auditoria de Procedimento Conta"));
    m_ui->SpeedButton20->setVisible(true);
    clique(m_ui->SpeedButton20, &TCad_CPS::SpeedButton20Click);
    // The menu is optional. The receipt button above works without it and runs the same command.
    if (PopAtendimento) {
        QAction* recibo = PopAtendimento->addAction(QStringLiteral("&6 - Recibo"));
        recibo->setObjectName(QStringLiteral("N7Recibo1"));
        connect(recibo, &QAction::triggered, this, [this] { ui::runGuarded([this] { w_ReciboClick(); }); });
    }
    // This menu is not attached to a button: w_ReciboClick opens it when the installation's
    // parameter asks for it. The window is its parent and so deletes it.
    PopupRecibo = new QMenu(this);
    PopupRecibo->setObjectName(QStringLiteral("PopupRecibo"));
    QAction* paciente = PopupRecibo->addAction(QStringLiteral("Paciente"));
    paciente->setObjectName(QStringLiteral("Paciente1"));
    QAction* acompanhante = PopupRecibo->addAction(QStringLiteral("Acompanhante"));
    acompanhante->setObjectName(QStringLiteral("Acompanhante1"));
    // Both items share one handler, which gets the action itself because the action's text is
    // printed on the receipt.
    for (QAction* a : {paciente, acompanhante})
        connect(a, &QAction::triggered, this, [this, a] { ui::runGuarded([this, a] { Paciente1Click(a); }); });
    // "Dados do Procedimento" of the procedure grid's menu.
    if (MenuConta) {
        QAction* dados = MenuConta->addAction(QStringLiteral("Dados do Procedimento"));
        dados->setObjectName(QStringLiteral("IrparaCadastrodeProcedimento1"));
        connect(dados, &QAction::triggered, this, [this] {
            // The service code is read when the item is triggered, so it belongs to the line
            // current at that moment.
            ui::runGuarded([this] { MostraDadosProcedimento(regra::inteiro(DadosConta()->CPS2, "CODIGOSERV")); });
        });
    }
}

// ---------------------------------------------------------------- receipt

void TCad_CPS::w_ReciboClick()
{
    // The order matters here: the refusals that need no data come first, then the totals are
    // computed and committed, the attendance is read again, and the patient is fixed. After that
    // the command ends in one of three ways: the popup menu, the receipt register or the private
    // receipt dialog.
    TDados* d = Dados();
    db::DataSet* c = cps1();
    if (!c->active() || c->isEmpty()) return;
    const QString situacao = cps("A_SITUACAO");
    if (situacao == QLatin1String("6") || situacao == QLatin1String("7")) {
        ExibeMensagem(QStringLiteral("Guia Cancelada. Impossivel emitir Recibo"), 1);
        return;
    }
    // A half-typed procedure line is refused before the totals are computed
    // again, which would save it as it stands.
    const db::State estadoItem = DadosConta()->CPS2->active() ? DadosConta()->CPS2->state() : db::State::Inactive;
    if (estadoItem == db::State::Edit || estadoItem == db::State::Insert)
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Procedimento em Edição favor Gravar antes"));
    // The totals again, on the same treatment part of an admission, by
    // whoever may change the attendance; the receipt of anyone else shows
    // the totals as stored (the register asks the window's rights too).
    if (DireitoCPS(Direito::Alterar)) {
        const bool internacao = tipo() == 3;
        // The key of the treatment part is kept as a value, because computing the totals may leave
        // Inter2 on another row. It stays null outside admissions or when there is no part, and
        // then nothing is located again.
        const QVariant parte = internacao && DadosInternacao()->Inter2->active() && !DadosInternacao()->Inter2->isEmpty()
                                   ? DadosInternacao()->Inter2->fieldByName(QStringLiteral("INTER2NO"))->value()
                                   : QVariant();
        d->CalculaTotalCPS();
        if (internacao && !parte.isNull() && DadosInternacao()->Inter2->active())
            DadosInternacao()->Inter2->locate(QStringLiteral("INTER2NO"), QVariantList{parte});
        SGBD()->TransFatura->commitRetaining();
    }
    // The attendance's number is kept because closing and opening the dataset loses the current
    // row.
    const int codigo = cps("CODIGOCPS").toInt();
    // An attendance being inserted or edited is not closed here; it keeps its pending values and
    // the receipt goes on with them.
    if (c->state() == db::State::Browse) {
        c->close();
        c->open();
        // The search is needed just when reopening landed on a different attendance.
        if (c->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger() != codigo) c->locate(QStringLiteral("CODIGOCPS"), QVariantList{codigo});
        c->refresh();
    }
    // The address, nationality and CPF tests below read the Paciente dataset, so the patient must
    // be fixed first.
    d->FixaPaciente(cps("CODIGOPAC"));
    if (regra::tx(DadosPacientes()->Paciente, "CEP").trimmed() == QLatin1String("48000000")) {
        ExibeMensagem(QStringLiteral("CEP Invalido. Favor entrar na ficha do paciente e substituir o CEP"), 1);
        return;
    }
    // popup() returns at once, so this command ends here and the receipt is made in Paciente1Click
    // when an item is chosen. The tests on amount, CPF and insurer type below do not apply to this
    // path.
    if (LeParametro(QStringLiteral("ProducaoPorUnidade")) == QLatin1String("S")) {
        PopupRecibo->popup(m_ui->w_Recibo->mapToGlobal(QPoint(0, m_ui->w_Recibo->height())));
        return;
    }
    // There is no return after the refusal: the code below counts on regra::recusa leaving the
    // function.
    if (c->fieldByName(QStringLiteral("LIQUIDO"))->asFloat() == 0.0)
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Atenção Atendimento com valor = 0. Impossivel emitir recibo"));
    // A missing CPF is reported for this nationality but does not stop the receipt.
    if (regra::tx(DadosPacientes()->Paciente, "NACIONALIDADE").trimmed() == QLatin1String("010") && regra::tx(DadosPacientes()->Paciente, "A_CPF").trimmed().isEmpty())
        ui::error(QStringLiteral("Favor preencher no cadastro de pacientes o CPF\ro mesmo se encontra vazio"));
    // The insurer's row is positioned before its type is read on the next line.
    posicionaConvenio();
    if (tipoConvenio() == 10)
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Atenção! Este convênio está configurado para tipo SUS. Impossível gerar recibo."));

    // Installations that control receipts record each payment in the register.
    if (LeParametro(QStringLiteral("ReciboControlado2")) == QLatin1String("S")) {
        billing_reports::AbreControleRecibos(this, cps("CODIGOCPS").toDouble());
        return;
    }
    // The dialog is kept as a child of the window and found again by its object name. Renaming it
    // would create another dialog at each click.
    auto* dialogo = findChild<TImpReciboParticular*>(QStringLiteral("ImpReciboParticular"));
    if (!dialogo) {
        dialogo = new TImpReciboParticular(this);
        dialogo->numeraGuia = [] { numeratiss(1); };
    }
    // Filled at each opening, since the dialog is reused and would otherwise show the texts of the
    // previous attendance.
    dialogo->ui->w_Titular->setText(cps("A_NOME"));
    // The setting acts as a switch. With no configuration, an empty value or "0" the text has no
    // physician; with any other value, such as "1", the name shown in w_MedResp is added. The
    // value itself is not printed.
    const QString nomeMedico = Arquivos::IniConfig
                                   ? Arquivos::IniConfig->readString(QStringLiteral("recibo"), QStringLiteral("nomemedico"), QStringLiteral("0"))
                                   : QStringLiteral("0");
    dialogo->ui->w_Referente->setPlainText(nomeMedico.trimmed().isEmpty() || nomeMedico.trimmed() == QLatin1String("0")
                                               ? QStringLiteral("Referente a Atendimento Médico")
                                               : QStringLiteral("Referente a Atendimento Médico: ") + m_ui->w_MedResp->currentText().trimmed());
    // An installed function receives the filled dialog in place of the modal loop.
    if (mostraDialogoRecibo)
        mostraDialogoRecibo(dialogo);
    else
        dialogo->exec();
}

void TCad_CPS::Paciente1Click(QAction* item)
{
    TReciboSecretariaSaude rel;
    // The menu item's text becomes a label of the receipt, so renaming the item changes what is
    // printed. A menu text can carry an "&" mark, which does not belong on paper. The label must
    // be set before Prepara builds the document.
    rel.QRLabel26 = core::RetiraEComercial(item->text());
    const report::Document doc = rel.Prepara();
    if (mostraImpressao)
        mostraImpressao(doc);
    else
        report::preview(doc, this);
}

// ---------------------------------------------------------------- budget

void TCad_CPS::OrcamentoClick()
{
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Informe o número do Orçamento"), QStringLiteral("Número orçamento"), QString());
    if (!resposta) return;
    const QString texto = resposta->trimmed();
    bool numero = false;
    // The whole text must be a number: "12a" fails, and so does a value too large for an int.
    const int orcamento = texto.toInt(&numero);
    // "0", an empty or a non-numeric text names no budget.
    if (!numero || orcamento <= 0) {
        ui::information(QStringLiteral("Digite um número de orçamento para continuar."));
        return;
    }
    db::Query itensOrc(SGBD()->Fatura, SGBD()->TransFatura);
    itensOrc.setObjectName(QStringLiteral("Taborcamento1"));
    itensOrc.setSql(QStringList{QStringLiteral("select * from orcamentoitem"), QStringLiteral("where orcamento = :ORCAMENTO"),
                                QStringLiteral("order by indice")});
    // The number is bound as a parameter, and the lines are read in the order of indice so that
    // they enter the account as the budget lists them.
    itensOrc.setParam(QStringLiteral("ORCAMENTO"), orcamento);
    itensOrc.open();
    if (itensOrc.isEmpty()) {
        ui::information(QStringLiteral("Registro do orçamento não encontrado."));
        return;
    }
    db::DataSet* itens = DadosConta()->CPS2;
    if (!itens->active()) itens->open();
    // Physician and specialty come from the attendance, not from the budget, and are read once for
    // the whole import.
    const QVariant medico = cps1()->fieldByName(QStringLiteral("MEDRESP"))->value();
    const QVariant especialidade = cps1()->fieldByName(QStringLiteral("ESPECIALIDADE"))->value();
    while (!itensOrc.eof()) {
        try {
            itens->append();
            // One reading of the clock serves both fields, so they cannot fall on different days
            // around midnight. At 14:35, DATA gets that day at 00:00 and HORA gets the day with
            // 14:35.
            const QDateTime agora = QDateTime::currentDateTime();
            regra::poe(itens, "CODIGOCPS2", cps1()->fieldByName(QStringLiteral("CODIGOCPS"))->value());
            regra::poe(itens, "DATA", QDateTime(agora.date(), QTime(0, 0)));
            regra::poe(itens, "HORA", agora);
            regra::poe(itens, "CODIGOSERV", itensOrc.fieldByName(QStringLiteral("CODIGOSERV"))->value());
            regra::poe(itens, "GRUPOSUS", QStringLiteral("00"));
            // The budget gives the line its two codes; its other columns are not copied here.
            regra::poe(itens, "CODIGOAMB", itensOrc.fieldByName(QStringLiteral("CODIGOAMB"))->value());
            regra::poe(itens, "A_MEDICOS", medico);
            // The line dataset may lack this column, and assigning it without the test would
            // depend on a field that is not there.
            if (itens->findField(QStringLiteral("ESPECIALIDADE"))) regra::poe(itens, "ESPECIALIDADE", especialidade);
            itens->post();
        } catch (...) {
            // The import stops at the line that failed (the pricing rule said
            // why); the lines posted before stay.
            if (itens->state() == db::State::Insert || itens->state() == db::State::Edit) itens->cancel();
            throw;
        }
        itensOrc.next();
    }
    // Reached when every line was posted; a failure above leaves by the exception without this
    // message.
    ui::information(QStringLiteral("Orçamento Importado com sucesso"));
}

// ---------------------------------------------------------------- copies

void TCad_CPS::sp_TransferProcedimentoClick()
{
    db::DataSet* itens = DadosConta()->CPS2;
    db::DataSet* sol = DadosAtendimento()->CPSAutSol;
    if (!itens->active() || itens->isEmpty()) return;
    if (!sol->active()) sol->open();
    // Services of these types are not copied into requests.
    static const QStringList kReciboTiposFora{QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("B"),
                                              QStringLiteral("D")};
    // The lines are read first: posting a request may move the datasets under the attendance.
    struct Linha {
        QString codigo, nome;
        QVariant servico, quantidade;
    };
    QList<Linha> linhas;
    for (itens->first(); !itens->eof(); itens->next())
        linhas.append({regra::tx(itens, "CODIGOAMB").trimmed(), regra::tx(itens, "NOMEPROCEDIMENTO").trimmed(),
                       itens->fieldByName(QStringLiteral("CODIGOSERV"))->value(), itens->fieldByName(QStringLiteral("QUANTIDADE"))->value()});
    for (const Linha& l : linhas) {
        const QString& codigo = l.codigo;
        const QVariant& servico = l.servico;
        QString tipoServico;
        // A line without a service keeps an empty type, which is not in the excluded list, so its
        // code alone decides.
        if (!servico.isNull()) {
            const QVariantList s = reciboLinha(SGBD()->Fatura, SGBD()->TransFatura,
                                               QStringLiteral("SELECT A_TIPO FROM SERVICOS WHERE CODIGOSERV = :SERV"),
                                               {{QStringLiteral("SERV"), servico}});
            tipoServico = reciboTexto(s, 0);
        }
        // The search comes last, so it runs just for lines that passed the other tests. It also
        // finds requests posted earlier in this same loop: two lines with the same code, in
        // quantities 2 and 3, give one request with quantity 2.
        const bool copia = !codigo.isEmpty() && codigo != QLatin1String("10101012") && codigo != QLatin1String("00010014") &&
                           !kReciboTiposFora.contains(tipoServico) && !sol->locate(QStringLiteral("CODIGOAMB"), QVariantList{codigo});
        if (copia) {
            try {
                if (sol->state() == db::State::Browse) sol->append();
                // Filled in just when the row does not already carry the attendance's number.
                if (regra::nulo(sol, "CODIGOCPS")) regra::poe(sol, "CODIGOCPS", cps("CODIGOCPS").toInt());
                regra::poe(sol, "CODIGOAMB", codigo);
                regra::poe(sol, "CODIGOSERV", servico);
                // The line's quantity is entered both as requested and as authorised.
                regra::poe(sol, "QUANTSOL", l.quantidade);
                regra::poe(sol, "QUANTAUT", l.quantidade);
                sol->post();
            } catch (...) {
                // A failed line is cancelled, logged and reported by name, and the loop goes on
                // with the next one, unlike the budget import, which stops at the first failure.
                if (sol->state() == db::State::Insert || sol->state() == db::State::Edit) sol->cancel();
                os::logSwallowed("TCad_CPS::sp_TransferProcedimentoClick");
                ui::error(QStringLiteral("Erro na importação do procedimento/serviço: ") + l.nome + QStringLiteral(" para solicitação."));
            }
        }
    }
}

// ---------------------------------------------------------------- popups

void TCad_CPS::SpeedButton20Click() { autoriaconta::AuditoriaLinha(m_ui->PageControl2->currentWidget() == m_ui->TabSheet2); }

// The flag chooses the grid: true for the lines in CPS3, false for the procedures in CPS2. The
// first branch just reads; the second also writes missing codes for the attendance and reopens the
// dataset.
void autoriaconta::AuditoriaLinha(bool matMed)
{
    if (matMed) {
        db::DataSet* mm = DadosConta()->CPS3;
        if (!mm->active() || mm->isEmpty()) return cadcps::avisaSemMatMed();
        MostraRastreabilidade(reciboCampoTexto(mm, "USER1"), reciboCampoTexto(mm, "USER2"), reciboCampoTexto(mm, "DATA1"),
                              reciboCampoTexto(mm, "DATA2"), reciboCampoTexto(mm, "IP"), reciboCampoTexto(mm, "IP1"),
                              reciboCampoTexto(mm, "VERSAO"), reciboCampoTexto(mm, "VERSAO1"), reciboCampoTexto(mm, "SAIDA"));
        return;
    }
    db::DataSet* it = DadosConta()->CPS2;
    if (!it->active() || it->isEmpty()) return cadcps::avisaSemProcedimentos();
    // The line's key is kept now because the dataset is reopened below and would lose its place.
    const QVariant linha = it->fieldByName(QStringLiteral("INDICE"))->value();
    // The order here is address and version of the inclusion, then address and version of the
    // change. MostraRastreabilidade takes both addresses first and then both versions, and since
    // they are all texts the compiler would not notice a swap.
    MostraAuditoria(reciboCampoTexto(it, "USER1"), reciboCampoTexto(it, "USER2"), reciboCampoTexto(it, "DATA1"), reciboCampoTexto(it, "DATA2"),
                    reciboCampoTexto(it, "IP"), reciboCampoTexto(it, "VERSAO"), reciboCampoTexto(it, "IP1"), reciboCampoTexto(it, "VERSAO1"));
    // Lines without a code take the code of their service, in one unit.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The update covers every line of the attendance that has a service and no code, not just the
    // current one. Lines that already have a code are left alone.
    q.setSql(QStringLiteral("UPDATE CPS2 C SET C.CODIGOAMB = (SELECT S.A_CODAMB FROM SERVICOS S WHERE S.CODIGOSERV = C.CODIGOSERV) "
                            "WHERE C.CODIGOCPS2 = :CPS AND (C.CODIGOAMB IS NULL OR C.CODIGOAMB = '') AND C.CODIGOSERV IS NOT NULL"));
    q.setParam(QStringLiteral("CPS"), regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"));
    q.execSQL();
    SGBD()->TransFatura->commitRetaining();
    // The update went past the dataset, so it is reopened to show the new codes and then put back
    // on the line the user was looking at.
    it->close();
    it->open();
    it->locate(QStringLiteral("INDICE"), QVariantList{linha});
    // A missing column counts as zero and shows nothing. The amount is written the Brazilian way:
    // 1234.5 appears as "1.234,50".
    const double co = it->findField(QStringLiteral("CO")) ? it->fieldByName(QStringLiteral("CO"))->asFloat() : 0.0;
    if (co > 0) ui::warning(QStringLiteral("Custo Operacional:") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(co, 'f', 2));
}

void TCad_CPS::MostraAuditoriaRastreabilidade(const QString& usuario1, const QString& usuario2, const QString& data1, const QString& data2,
                                              const QString& ip1, const QString& ip2, const QString& versao1, const QString& versao2,
                                              const QString& saida)
{
    autoriaconta::MostraRastreabilidade(usuario1, usuario2, data1, data2, ip1, ip2, versao1, versao2, saida);
}

// Builds one text from the line's authorship and, when the line has a stock issue, from the stock
// database. A line that was changed shows both users; one that was not shows its inclusion and
// more detail on the issue, including who dispensed it.
void autoriaconta::MostraRastreabilidade(const QString& usuario1, const QString& usuario2, const QString& data1, const QString& data2,
                                         const QString& ip1, const QString& ip2, const QString& versao1, const QString& versao2,
                                         const QString& saida)
{
    const QString u1 = usuario1.trimmed();
    const QString u2 = usuario2.trimmed();
    // A user of "0" counts as no author, but a line with a changing user is still shown: "0" and
    // "15" go on, "0" and an empty text stop here.
    if ((u1.isEmpty() || u1 == QLatin1String("0")) && u2.isEmpty()) {
        ui::information(QStringLiteral("Nenhuma Informação Disponível sobre autoria da informação"));
        return;
    }
    const QVariantList inc = reciboUsuario(u1);
    QString texto = QStringLiteral("Responsável pela inclusão: ") + u1 + QStringLiteral(" - ") + reciboTexto(inc, 0) +
                    QStringLiteral("\rDepartamento do Usuário: ") + reciboTexto(inc, 1) + QStringLiteral("\rData da inclusão: ") + data1;
    bool ok = false;
    // An empty or non-numeric issue number leaves ok false, and both branches then skip the stock
    // part.
    const int numeroSaida = saida.trimmed().toInt(&ok);
    if (!u2.isEmpty()) {
        if (!ip1.trimmed().isEmpty()) texto += QStringLiteral("\rIp da máquina de inclusao:") + ip1.trimmed();
        if (!versao1.trimmed().isEmpty()) texto += QStringLiteral("\rVersão na inclusao:") + versao1.trimmed();
        const QVariantList alt = reciboUsuario(u2);
        texto += QStringLiteral("\r\rResponsável pela ultima alteração: ") + u2 + QStringLiteral(" - ") + reciboTexto(alt, 0) +
                 QStringLiteral("\rDepartamento do Usuário: ") + reciboTexto(alt, 1) + QStringLiteral("\rData da alteração: ") + data2;
        if (!ip2.trimmed().isEmpty()) texto += QStringLiteral("\rIp da máquina da alteração:") + ip2.trimmed();
        if (!versao2.trimmed().isEmpty()) texto += QStringLiteral("\rVersão na alteração:") + versao2.trimmed();
        if (ok && numeroSaida > 0 && SGBD()->Almoxa) {
            // This query returns three columns and the one in the other branch returns five in a
            // different order, so the indexes that follow each of them are not interchangeable.
            const QVariantList s = reciboLinha(SGBD()->Almoxa, SGBD()->TransAlmoxa,
                                               QStringLiteral("SELECT CODSAIDA, MOVSTOK, CODIGOBARRA FROM SAIDA2 WHERE SEQUENCIA = :SEQ"),
                                               {{QStringLiteral("SEQ"), numeroSaida}});
            if (!s.isEmpty()) {
                // No test for a kit is needed here: the number taken from "KIT123" is "IT123",
                // which does not parse, so reciboEntrada returns an empty text.
                if (!reciboTexto(s, 2).isEmpty()) texto += reciboEntrada(reciboTexto(s, 2));
                texto += QStringLiteral("\rCodigo da Saida do Estoque:") + reciboTexto(s, 0) + QStringLiteral("\rRealizado pelo Estoque:") +
                         reciboTexto(s, 1);
            }
        }
    } else {
        if (!ip1.trimmed().isEmpty()) texto += QStringLiteral("\rIp da máquina da inclusao:") + ip1.trimmed();
        if (!versao1.trimmed().isEmpty()) texto += QStringLiteral("\rVersão na inclusao:") + versao1.trimmed();
        if (ok && numeroSaida > 0 && SGBD()->Almoxa) {
            const QVariantList s = reciboLinha(SGBD()->Almoxa, SGBD()->TransAlmoxa,
                                               QStringLiteral("SELECT S2.USER1, S2.CODSAIDA, E.A_NOME, S2.MOVSTOK, S2.CODIGOBARRA FROM SAIDA2 S2 "
                                                              "LEFT JOIN ESTOQUE E ON (E.ESTOQUE=S2.MOVSTOK) WHERE S2.SEQUENCIA = :SEQ"),
                                               {{QStringLiteral("SEQ"), numeroSaida}});
            // The stock's name comes from a left join, so an issue whose stock is not registered
            // is still shown, with the name blank.
            if (!s.isEmpty()) {
                const QString barra = reciboTexto(s, 4);
                // A kit's bar code names no stock entry.
                if (!barra.isEmpty() && !barra.startsWith(QLatin1String("KIT"))) texto += reciboEntrada(barra);
                texto += QStringLiteral("\rCodigo da Saida do Estoque:") + reciboTexto(s, 1) + QStringLiteral("\rRealizado pelo Estoque:") +
                         reciboTexto(s, 3) + QStringLiteral(" - ") + reciboTexto(s, 2) + QStringLiteral("\rUsuário que dispensou a saida: ") +
                         reciboTexto(s, 0);
            }
        }
    }
    ui::information(texto);
}

void TCad_CPS::MostraDadosProcedimento(int codigoServ)
{
    // Codes start at 1; zero or less is answered here without asking the database.
    if (codigoServ < 1) {
        ui::warning(QStringLiteral("Código de Serviço inexistente."));
        return;
    }
    const QVariantList s = reciboLinha(SGBD()->Fatura, SGBD()->TransFatura,
                                       QStringLiteral("select t.NUMERO, t.DESCRICAO, s.A_CODAMB, s.A_NOME, s.A_TIPO, s.CODIGOSERV from SERVICOS s "
                                                      "inner join TABELAHON t on (s.TABELA = t.NUMERO) where s.CODIGOSERV = :SERV"),
                                       {{QStringLiteral("SERV"), codigoServ}});
    // The join is inner, so a service whose price table does not exist also finds no row and shows
    // nothing.
    if (s.isEmpty()) return;
    ui::information(QStringLiteral("Tabela de Procedimentos: ") + reciboTexto(s, 0) + QStringLiteral(" - ") + reciboTexto(s, 1) +
                    QStringLiteral("\rProcedimento: ") + reciboTexto(s, 2) + QStringLiteral(" - ") + reciboTexto(s, 3) +
                    QStringLiteral("\rTipo: ") + reciboTexto(s, 4) + QStringLiteral("\rCódigo Chave: ") + reciboTexto(s, 5));
}
