/*
 * Carries out the print command of a prescription and the digital signing built on it. Imprime
 * saves pending edits, checks header and items, prints or exports through impImprime, decides the
 * lock, may charge the day's visit, reloads the prescription and ends with the controlled-drug
 * receipt. ImpEstado carries the keys and the outcome between these steps. A print reported as
 * failed ends the command before any lock or charge. BotaoAssinarClick runs the same command in
 * PDF mode and opens a signing page only when a file was written.
 */
#include "prescription/ImprimirPrescricao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <exception>

#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_Prescricao.h"
#include "clinical_documents/xReceitaA4_Controlados.h"
#include "clinical_documents/xRelPrescricaoRetrato.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "clinical_documents/AssinaturaNuvem.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/ContaPrescricao.h"
#include "prescription/TravaPrescricao.h"

namespace {

QString impParam(const char* nome) { return LeParametro(QLatin1String(nome)).trimmed(); }

// Gives the first row as a map keyed by upper-case field name. With no row the map is empty, and a
// lookup then yields an invalid QVariant, which reads as null, 0 or empty text. The values are a
// snapshot: later changes to the table do not show in it.
QVariantMap impLinha(const QString& sql, const QVariantMap& params)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap r;
    if (q.isEmpty()) return r;
    for (int i = 0; i < q.fieldCount(); ++i) r.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return r;
}

bool impMarcada(TCad_PrescricaoMed* janela, const char* nome)
{
    auto* c = janela->controle<QCheckBox>(nome);
    // A checkbox the window does not have counts as unticked.
    return c && c->isChecked();
}

// The scanned signature offered for the print: the first image found among
// `nomes` is asked about; the answer No or no image leaves it out.
QImage impOfereceAssinatura(int medico, const QStringList& nomes)
{
    // A No does not end the loop: the next name is tried, so with two names and two images the
    // question can come up twice.
    for (const QString& nome : nomes) {
        const QImage img = receita::assinatura(medico, nome);
        if (img.isNull()) continue;
        if (ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?"),
                            ui::Buttons::YesNo) == ui::Answer::Yes)
            return img;
    }
    return QImage();
}

// The keys are read once at the start and stay fixed while the datasets are posted, reopened or
// reloaded. pdf stays empty unless an export succeeded.
struct ImpEstado {
    int nota = 0, cps = 0, medico = 0;
    bool impresso = false;   // the print step put the prescription form out
    QString pdf;
};

// One print step. False when the print or the PDF failed (told to the user).
bool impImprime(TCad_PrescricaoMed* janela, ImpEstado& e, bool pdf, bool segundo)
{
    auto* botao = janela->controle<QPushButton>("BotaoImprimirPrescricao");
    // Keeps the command from being started again by its button while a dialog or the preview is
    // open.
    if (botao) botao->setEnabled(false);
    // Its destructor enables the button again on every way out of the function, early returns
    // included.
    struct Volta {
        QPushButton* b;
        ~Volta()
        {
            if (b) b->setEnabled(true);
        }
    } volta{botao};
    // For this company type the portrait form is forced: the box is ticked before it is tested
    // below, and it stays ticked afterwards.
    if (regra::tx(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed() == QLatin1String("4"))
        if (auto* c = janela->controle<QCheckBox>("CheckBox3")) c->setChecked(true);
    const bool semDigitalizada = impParam("PrescSemAssinaturaDigitalizada") == QLatin1String("S");
    const bool digital = impParam("PrescricaoDigital") == QLatin1String("S");
    try {
        if (impMarcada(janela, "CheckBox3")) {
            // The portrait form is only put out in the first step; in the second it counts as
            // done.
            if (segundo) return true;
            TRelPrescricaoRetrato retrato;
            retrato.SelecionaPrescricao(e.nota);
            retrato.desativahora = janela->desativaHoraRetrato || impMarcada(janela, "cbColuna");
            if (!semDigitalizada && digital) {
                retrato.Assinatura = impOfereceAssinatura(e.medico, {QStringLiteral("RUBRICA")});
                retrato.AssinaturaHabilitada = !retrato.Assinatura.isNull();
            }
            // This form goes to the preview even when a PDF was asked for, so e.pdf and e.impresso
            // keep their values.
            receita::mostra(retrato.Documento(), impMarcada(janela, "CheckBox1"));
            return true;
        }
        // Avoids printing twice: the second call finds the form already put out by the first. It
        // does print when the date check in Imprime passed over the first call.
        if (segundo && e.impresso) return true;
        TFicha_Prescricao ficha;
        ficha.SelecionaPrescricao(e.nota);
        // The two calls follow different rules. The first offers a signature unless
        // PrescSemAssinaturaDigitalizada is "S", and looks for ASSINATURA, then RUBRICA. The
        // second offers one only when PrescricaoDigital is "S", and only RUBRICA.
        if (segundo ? digital : !semDigitalizada)
            ficha.Assinatura = impOfereceAssinatura(e.medico, segundo ? QStringList{QStringLiteral("RUBRICA")}
                                                                      : QStringList{QStringLiteral("ASSINATURA"), QStringLiteral("RUBRICA")});
        ficha.AssinaturaHabilitada = !ficha.Assinatura.isNull();
        const int copias = impParam("NumCopiaPMedica").toInt();
        // A blank or non-numeric parameter reads as 0 and gives one copy.
        ficha.Copias = copias < 1 ? 1 : copias;
        const report::Document doc = ficha.Documento();
        if (!pdf) {
            receita::mostra(doc, impMarcada(janela, "CheckBox1"));
        } else {
            Dados()->FixaCPS(QString::number(e.cps));
            const QString base = PastaProntuario();
            // Without a folder the step still returns true, so the command goes on, but e.pdf
            // stays empty; BotaoAssinarClick relies on that to open no page.
            if (base.isEmpty()) {
                ui::error(QStringLiteral("Configuração de pasta para armazenamento arquivos digitais não definido\r"
                                         "Parametro de Configuração: pasta_prontuario"));
                return true;
            }
            if (segundo) {
                const QString assinado = impParam("pasta_prontuario_assinado");
                // mkpath creates missing parent folders too and succeeds when the folder already
                // exists.
                if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + QString::number(e.cps));
            }
            // Attendance 120 and prescription 45 give prontuario_120/prescricao_45.pdf under the
            // base folder. ArquivoRelativo builds the same two names for the signer, so a change
            // to the pattern must be made in both places.
            const QString arquivo =
                QDir(base).filePath(QStringLiteral("prontuario_%1/prescricao_%2.pdf").arg(QString::number(e.cps), QString::number(e.nota)));
            QString erro;
            if (!report::exportPdf(doc, arquivo, &erro)) {
                ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF da prescrição:\r") + erro +
                          QStringLiteral("\rA prescrição não foi travada nem lançada na conta."));
                // False makes Imprime return at once, which is what keeps the message's promise
                // that nothing was locked or charged.
                return false;
            }
            // Set only after a successful export, so a filled path means the file was written.
            e.pdf = arquivo;
        }
        e.impresso = true;
        return true;
    } catch (const db::Abort&) {
        // An abort gets only this message; other exceptions go through the general handler first.
        ui::error(QStringLiteral("A prescrição não foi impressa: não foi travada nem lançada na conta."));
        return false;
    } catch (...) {
        ui::handleException(std::current_exception());
        ui::error(QStringLiteral("A prescrição não foi impressa: não foi travada nem lançada na conta."));
        return false;
    }
}

// Item checks: false stops the command; `inconsistente` set by a warning.
bool impConfereItens(TCad_PrescricaoMed* janela, int nota, bool& inconsistente)
{
    // Reads the stored items, not the dataset on screen, so pending rows must be posted before
    // this runs.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT MEDICAMENT, POSOLOGIA, A_KITS FROM NOTAMED2 WHERE A_NOTAMED = :N ORDER BY ORDEM, SEQUENCIA"));
    q.setParam(QStringLiteral("N"), nota);
    q.open();
    const bool usuario1 = Sessao().UsuarioEmUso.trimmed() == QLatin1String("1");
    for (; !q.eof(); q.next()) {
        const QString med = q.field(0)->asString();
        // Items whose name starts with a space are exempt from both checks.
        if (med.startsWith(u' ')) continue;
        if (q.field(1)->asString().isEmpty()) {
            ui::error(QStringLiteral("Atenção\rItem ") + med + QStringLiteral("\r") + QStringLiteral("esta sem Preencher o Campo Posologia") +
                      QStringLiteral("\r") + QStringLiteral("Nenhum item poderá ser incluido sem preencher o campo") + QStringLiteral("\r") +
                      QStringLiteral("Polosogia. Favor preencher o Campo já que ele existe.") + QStringLiteral("\r") +
                      QStringLiteral("Se for o caso, não se acomode e preencha corretamente a prescrição"));
            // A missing posology only marks the prescription; the loop goes on and reports each
            // further item.
            inconsistente = true;
        }
        // An empty kit reads as 0, as the item code the pharmacy dispenses by.
        if (q.field(2)->isNull() || q.field(2)->asInteger() == 0) {
            ui::error(QStringLiteral("Atenção\rItem ") + med + QStringLiteral("\r") + QStringLiteral("Esta com o campo Item = 0 ") +
                      QStringLiteral("\r") + QStringLiteral("Possivelmente este item não será dispensado pela Farmácia") + QStringLiteral("\r") +
                      QStringLiteral("Se for o caso, Não se acomode e preencha corretamente a prescrição") + QStringLiteral("\r") +
                      QStringLiteral("Foi Avisado que esse procedimento iria ser bloqueado"));
            // An item without a kit stops the command at once, except for the user with code "1",
            // who gets the warning and then the question in Imprime.
            if (!usuario1) return false;
            inconsistente = true;
        }
    }
    // True does not mean that all items passed: the caller must also look at inconsistente.
    return true;
}

void impPostaInsercao(db::DataSet* ds)
{
    // Only a new row is saved here; an edit of an existing row is left as it is. Closing and
    // opening rereads the rows as stored. A null or closed dataset is passed over.
    if (ds && ds->active() && ds->state() == db::State::Insert) {
        ds->post();
        ds->close();
        ds->open();
    }
}

// The controlled-drug receipt of the prescription, when it has controlled
// products; offered to the outside signer only when its PDF was written.
void impReceitaControlados(const ImpEstado& e)
{
    TReceitaA4_Controlados receitaC;
    // With nothing to prepare there is neither a receipt nor the reminder at the end.
    if (!receitaC.Prepara(e.nota)) return;
    receitaC.vemPrescricao = QStringLiteral("SIM");
    const QImage rubrica = receita::assinatura(e.medico, QStringLiteral("RUBRICA"));
    receitaC.Assinatura = rubrica;
    // Unlike the prescription, the receipt takes the signature without asking, whenever an image
    // exists.
    receitaC.AssinaturaHabilitada = !rubrica.isNull();
    const report::Document doc = receitaC.Documento();
    // The PDF is written only when the outside signer is configured; otherwise the receipt just
    // goes to the preview.
    if (!impParam("SafeID_client_id").isEmpty()) {
        const QString cps = QString::number(e.cps);
        const QString assinado = impParam("pasta_prontuario_assinado");
        if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + cps);
        Dados()->FixaCPS(cps);
        const QString base = PastaProntuario();
        QString erro;
        if (!base.isEmpty()) {
            if (report::exportPdf(doc, QDir(base).filePath(QStringLiteral("prontuario_%1/controlado_%2.pdf").arg(cps, QString::number(e.nota))), &erro))
                AbrePaginaAssinatura(QStringLiteral("\\prontuario_") + cps + QStringLiteral("\\controlado_") + QString::number(e.nota));
            else
                ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF da receita de controlados:\r") + erro);
        }
    }
    // Shown whether or not the PDF was written, so a failed export does not keep the receipt from
    // the user.
    receita::mostra(doc, false);
    ui::information(QStringLiteral("Favor não esquecer de preencher a ficha de medicamentos controlados"));
}

}  // namespace

namespace imprimirprescricao {

// Attendance 120 and prescription 45 give \prontuario_120\prescricao_45, without the extension.
QString ArquivoRelativo(int cps, int nota)
{
    return QStringLiteral("\\prontuario_") + QString::number(cps) + QStringLiteral("\\prescricao_") + QString::number(nota);
}

Resultado Imprime(TCad_PrescricaoMed* janela, bool pdf)
{
    // Returned as it stands by each early exit below; concluida is set only after the last step.
    Resultado r;
    db::DataSet* cab = janela->NotaMed;
    if (!cab->active() || cab->isEmpty() || regra::inteiro(cab, "A_NOTAMED") <= 0) return r;
    // Posted before the keys are read and before the query below, so both see the header as
    // stored.
    if (cab->state() != db::State::Browse) cab->post();
    ImpEstado e;
    e.nota = regra::inteiro(cab, "A_NOTAMED");
    e.cps = regra::inteiro(cab, "CODIGOCPS");
    e.medico = regra::inteiro(cab, "A_MEDICOS");
    auto* abas = janela->controle<QTabWidget>("PageControl1");
    // Remembered because the prescription is loaded again at the end; -1 when the window has no
    // tabs.
    const int aba = abas ? abas->currentIndex() : -1;

    // 1, 2: a half-typed medicine without a kit is dropped; the care row is saved.
    if (janela->NotaMed2->active() && janela->NotaMed2->state() == db::State::Insert && regra::tx(janela->NotaMed2, "A_KITS").trimmed().isEmpty())
        janela->NotaMed2->cancel();
    if (janela->NotaMed13 && janela->NotaMed13->active() && janela->NotaMed13->state() != db::State::Browse) janela->NotaMed13->post();

    // Read after the header was posted. The left join keeps a prescription whose attendance is not
    // found: its fields are then null, so no discharge is reported and no visit is charged.
    const QVariantMap h = impLinha(QStringLiteral("SELECT N.TRATAMENTO, N.EVOLUCAO, N.DATAHORA, N.DATAHORAVALIDADE, N.DATAHORAVALIDADEINI, "
                                                  "C.DATASAIDA, C.CODIGOPLA, C.CONVENIO FROM NOTAMED N LEFT JOIN CPS1 C ON (C.CODIGOCPS = N.CODIGOCPS) "
                                                  "WHERE N.A_NOTAMED = :N"),
                                   {{QStringLiteral("N"), e.nota}});
    // 3
    if (janela->habTratamentoPresc.trimmed() == QLatin1String("S") && h.value(QStringLiteral("TRATAMENTO")).toInt() == 0) {
        ui::warning(QStringLiteral("Atenção!!! Favor Preencher o Tratamento"));
        return r;
    }
    // 4
    if (h.value(QStringLiteral("DATAHORAVALIDADEINI")).isNull() && !h.value(QStringLiteral("DATAHORAVALIDADE")).isNull()) {
        db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
        u.setSql(QStringLiteral("UPDATE NOTAMED SET DATAHORAVALIDADEINI = :INI WHERE A_NOTAMED = :N"));
        // A validity with an end but no start gets the day before: an end on the 11th at 08:00
        // gives a start on the 10th at 08:00. A start already stored is kept.
        u.setParam(QStringLiteral("INI"), h.value(QStringLiteral("DATAHORAVALIDADE")).toDateTime().addDays(-1));
        u.setParam(QStringLiteral("N"), e.nota);
        u.execSQL();
        // Committed on its own, so it remains even if a later check stops the print.
        SGBD()->TransFatura->commitRetaining();
    }
    // 5
    if (!h.value(QStringLiteral("DATASAIDA")).isNull()) ui::warning(QStringLiteral("Atenção!!! Paciente se Encontra de Alta!"));
    // 6
    for (db::DataSet* ds : {janela->NotaMed2, janela->NotaMed6, janela->NotaMed9}) impPostaInsercao(ds);
    // 7
    if (impParam("ObrigarEvolucao") == QLatin1String("S") && h.value(QStringLiteral("EVOLUCAO")).toString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Não é permitida a impressão sem evolução"));
        return r;
    }
    // 8, 9
    bool inconsistente = false;
    // Follows the posting in step 6, since the check reads the items from the table.
    if (impParam("IncosistenciaPresc") == QLatin1String("S") && !impConfereItens(janela, e.nota, inconsistente)) return r;
    if (inconsistente && ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Você gostaria realmente Imprimir \rPrescrição Inconsistente?"),
                                         ui::Buttons::YesNo) != ui::Answer::Yes)
        return r;
    // 10: the print window.
    const QString diasTexto = impParam("diasparaprescricao");
    // A blank parameter or "0" means one day.
    const int dias = diasTexto.isEmpty() || diasTexto == QLatin1String("0") ? 1 : diasTexto.toInt();
    const QDate hoje = QDate::fromString(Dados()->Data(), QStringLiteral("dd/MM/yyyy"));
    // Midnight at the start of the day that many days ahead. With one day and today the 10th, the
    // limit is the 11th at 00:00: a prescription of the 10th at 23:00 is printed, one of the 11th
    // at 08:00 is a later one and needs the permission below.
    const QDateTime limite(hoje.addDays(dias), QTime(0, 0));
    const QDateTime dataHora = h.value(QStringLiteral("DATAHORA")).toDateTime();
    if (dataHora < limite) {
        if (!impImprime(janela, e, pdf, false)) return r;
    } else if (dataHora > limite && impParam("permiteprescicaopost") != QLatin1String("S")) {
        db::DataSet* v = DadosUsuarios()->Vendedor;
        // Any value but "N" counts as access, a blank one included; without a current user row
        // there is none.
        const bool superAcesso = v && v->active() && !v->isEmpty() && regra::tx(v, "SUPERACESSO2").trimmed() != QLatin1String("N");
        if (!superAcesso) {
            ui::error(QStringLiteral("Não é permitida a impressão com data posterior"));
            return r;
        }
    }

    // Lock decision.
    const QString politica = impParam("TravaPrescricao");
    // Taken before any lock of this run, so it tells whether the prescription was locked on entry.
    const bool travada = regra::tx(cab, "IMPRESSO").trimmed() == QLatin1String("S");
    const bool semParte = travaprescricao::ExisteItemSemParcela(e.nota);
    using travaprescricao::Variante;
    // The order of the branches matters. T or S on an unlocked prescription picks its own variant.
    // Items without a part lead to a lock even when the header is locked: under V they skip the
    // second test and reach the silent one, under any other policy they get the asked one. Only
    // when no branch applies, such as a locked prescription whose items all have a part, is the
    // second print step run.
    if (politica == QLatin1String("T") && !travada)
        travaprescricao::Travar(janela, Variante::Automatica);
    else if ((politica == QLatin1String("S") && !travada) || (semParte && politica != QLatin1String("V")))
        travaprescricao::Travar(janela, Variante::Perguntada);
    else if ((politica == QLatin1String("V") && !travada) || semParte)
        travaprescricao::Travar(janela, Variante::Silenciosa);
    else if (!impImprime(janela, e, pdf, true))
        return r;

    // The day's visit, on an inpatient prescription not yet locked.
    if (h.value(QStringLiteral("CODIGOPLA")).toString().trimmed() > QLatin1String("2") && cab->active() && !cab->isEmpty() &&
        regra::tx(cab, "IMPRESSO").trimmed() != QLatin1String("S")) {
        // The test above reads IMPRESSO from the dataset again instead of using travada, so a lock
        // made just now and visible there prevents the charge.
        QString lanca = impParam("LancaVisitaConta");
        // The user's own parameter is consulted only when the general one is not "S".
        if (lanca != QLatin1String("S")) lanca = LeParametroUsuario(QStringLiteral("LancaVisitaConta"), QString()).trimmed();
        const QString codigo =
            LeParametroSistema(QStringLiteral("CONVENIO") + h.value(QStringLiteral("CONVENIO")).toString().trimmed(), QStringLiteral("VisitaHospitalar"))
                .trimmed();
        if (lanca == QLatin1String("S") && !codigo.isEmpty()) contaprescricao::LancaVisitaHospitalar(e.nota);
    }

    // Closing: the header as stored, its banner, the tab the user was on.
    janela->AbrePrescricao(e.nota);
    if (abas && aba >= 0) abas->setCurrentIndex(aba);
    // Comes after the print and the lock decision, and reports its own export failure without
    // changing the result.
    impReceitaControlados(e);
    r.concluida = true;
    r.pdf = e.pdf;
    return r;
}

void ActImprimirExecute(TCad_PrescricaoMed* janela) { Imprime(janela, false); }

void BotaoAssinarClick(TCad_PrescricaoMed* janela)
{
    db::DataSet* cab = janela->NotaMed;
    if (!cab->active() || cab->isEmpty() || regra::inteiro(cab, "A_NOTAMED") <= 0) return;
    // The query below reads the table, so pending header edits are stored first.
    if (cab->state() != db::State::Browse) cab->post();
    const int nota = regra::inteiro(cab, "A_NOTAMED");
    const QVariantMap h = impLinha(QStringLiteral("SELECT N.HASH, N.CODIGOCPS, C.CODIGOPAC FROM NOTAMED N LEFT JOIN CPS1 C ON (C.CODIGOCPS = N.CODIGOCPS) "
                                                  "WHERE N.A_NOTAMED = :N"),
                                   {{QStringLiteral("N"), nota}});
    // A stored HASH marks a prescription already signed; it is neither exported nor signed again.
    if (!h.value(QStringLiteral("HASH")).toString().trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Prontuário já foi assinado digitalmente anteriormente"));
        return;
    }
    const int cps = h.value(QStringLiteral("CODIGOCPS")).toInt();
    const QString relativo = ArquivoRelativo(cps, nota);
    // CheckBox3 selects the portrait form, which writes no PDF, so it has to be off before Imprime
    // runs.
    for (const char* nome : {"CheckBox1", "CheckBox3"})
        if (auto* c = janela->controle<QCheckBox>(nome)) c->setChecked(false);
    const Resultado r = Imprime(janela, true);
    // The signer works on the file: without it there is nothing to sign.
    if (!r.concluida) return;
    // A completed command may still have no file: the folder may not be configured, or the lock
    // may have taken the place of the print step.
    if (r.pdf.isEmpty()) {
        ui::warning(QStringLiteral("O arquivo PDF da prescrição não foi gerado: a página de assinatura não será aberta."));
        return;
    }
    // With this parameter set the outside signer takes over and the local page is not used.
    if (!impParam("SafeID_client_id").isEmpty()) {
        AbrePaginaAssinatura(relativo);
        return;
    }
    db::DataSet* v = DadosUsuarios()->Vendedor;
    // Without a current user row the parameter is sent empty.
    const QString cpf = v && v->active() && !v->isEmpty() ? regra::tx(v, "A_CPF").trimmed() : QString();
    // Encodes each value by itself, so a backslash becomes %5C and a character such as & cannot
    // split the query. The address is then read with fromEncoded, which does not encode the
    // percent signs a second time.
    auto cod = [](const QString& t) { return QString::fromLatin1(QUrl::toPercentEncoding(t)); };
    const QString origem = QStringLiteral("http://127.0.0.1");
    const QUrl local = QUrl::fromEncoded((origem + QStringLiteral("/assinador-digital/assinador.php?arquivo=") + cod(relativo) +
                                          QStringLiteral("&cpf=") + cod(cpf) + QStringLiteral("&registro=") + QString::number(cps) +
                                          QStringLiteral("&prontuario=") + cod(h.value(QStringLiteral("CODIGOPAC")).toString()) +
                                          QStringLiteral("&urlorigem=") + cod(origem))
                                             .toLatin1());
    if (!AbreEndereco(local)) ui::warning(QStringLiteral("Não foi possível abrir a página de assinatura:\r") + local.toString());
}

}  // namespace imprimirprescricao
