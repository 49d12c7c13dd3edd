// The current appointment's panel: the patient code lock, the insurer's plan
// list, the patient's address and the column set of transport professionals.
#include <functional>

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include "core/Formatacao.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "scheduling/GradeMarcacao.h"
#include "scheduling/RegMarcacao.h"
#include "ui_RegMarcacao.h"

// The choices offered for an ordinary professional; aplicaColunasTransporte decodes them with
// fromUtf8, so the accented entries must stay UTF-8 in the source. The size is written out:
// dropping an entry without lowering 12 leaves a null pointer, which fromUtf8 turns into a blank
// choice.
const char* const regMarcacaoPainelObservacoes[12] = {"Consulta",         "Revisão",          "Procedimento",       "Urgência",
                                                      "Primeira Consulta", "Resultado de Exame", "Revisão de Cirurgia", "Sessão",
                                                      "Bloqueio",         "Confirmado",       "Preventivo",         "Genitoscopia"};

namespace {

// One short read on the book's connection, its parameter bound.
void painelLe(const QString& sql, const QString& nome, const QVariant& valor, const std::function<void(db::Query&)>& linha)
{
    // Without a data module both the connection and the transaction go in as null, so the two
    // always come from the same source.
    TSGBD* s = SGBD();
    db::Query q(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
    q.setSql(sql);
    q.setParam(nome, valor);
    q.open();
    // The callback runs once per row and not at all for an empty result, so callers set their
    // default beforehand. A callback that assigns keeps the last row; one that appends collects
    // them all.
    for (; !q.eof(); q.next()) linha(q);
}

}  // namespace

// Reads the parameters once and hooks the panel to the data source. The stored values serve every
// later refresh, so a parameter changed meanwhile is not seen until this runs again.
void TRegMarcacao::montaPainel()
{
    // Only an exact "N" forbids; an empty or unknown value allows. atualizaPainel joins the two
    // flags with OR, so a global "N" still lets through a user whose own value is not "N".
    m_habMudarPacGlobal = LeParametro(QStringLiteral("HabilitaMudarPaciente")) != QLatin1String("N");
    m_habMudarPacUser = LeParametroUsuario(QStringLiteral("HabilitaMudarPaciente"), QString()) != QLatin1String("N");
    m_xmarcacaosemconvenio = LeParametro(QStringLiteral("marcacaosemconvenio"));
    w_Endereco = new QLabel(QStringLiteral("Endereço:"), this);
    w_Endereco->setObjectName(QStringLiteral("w_Endereco"));
    w_Endereco->setMinimumWidth(0);
    // With the width ignored and no minimum, a long address cannot widen the window; the tooltip
    // carries the full text.
    w_Endereco->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_ui->layoutDetalhe->addWidget(w_Endereco, 1, 5, 1, 2);
    // A change of record or state forces a refresh, while a field change goes through the key
    // comparison, so typing in an unrelated field costs no queries.
    connect(DataSource, &db::DataSource::recordChanged, this, ui::guarded([this] { atualizaPainel(true); }));
    connect(DataSource, &db::DataSource::stateChanged, this, ui::guarded([this] { atualizaPainel(true); }));
    connect(DataSource, &db::DataSource::fieldChanged, this,
            [this](db::Field*) { ui::runGuarded([this] { atualizaPainel(false); }); });
}

// Brings the lock, plan list, address and columns in line with the current row. With no row the
// insurer and patient count as empty, which unlocks the patient and leaves the bare address
// heading.
void TRegMarcacao::atualizaPainel(bool forcar)
{
    // The label exists only after montaPainel, so earlier calls do nothing.
    if (!w_Endereco || !Marcacao) return;
    const bool comLinha = Marcacao->active() && !Marcacao->isEmpty();
    const QString convenio = comLinha ? Marcacao->fieldByName(QStringLiteral("CONVENIO"))->asString().trimmed() : QString();
    const QVariant codigoPac = comLinha ? Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->value() : QVariant();
    const QString medico = w_Codigo->text().trimmed();
    // Insurer 12, patient 345 and professional 7 give "12|345|7"; the separator keeps 1 and 23
    // from matching 12 and 3.
    const QString chave = convenio + QLatin1Char('|') + codigoPac.toString() + QLatin1Char('|') + medico;
    if (!forcar && chave == m_chavePainel) return;
    m_chavePainel = chave;

    // A booked row keeps its patient unless changing patients is allowed.
    const bool mudaPaciente = m_habMudarPacGlobal || codigoPac.toInt() < 1 || m_habMudarPacUser;
    // A code below 1 means no registered patient on the row, so one can be entered whatever the
    // flags say.
    r_CodigoPac->setEnabled(mudaPaciente);
    m_ui->SB1->setEnabled(mudaPaciente);

    // The plan list follows the column's visibility before the column set below.
    if (!DBGrid1->isColumnHidden(TGradeMarcacao::ColPlano) && convenio != m_convenioPlanos) {
        // Remembering the insurer lets rows of the same insurer share one list, even on a forced
        // refresh.
        m_convenioPlanos = convenio;
        QStringList planos;
        bool ok = false;
        // An empty or non-numeric insurer fails here and skips the query. The empty list is still
        // handed to the grid, otherwise the previous insurer's plans would stay on offer.
        const int codigo = convenio.toInt(&ok);
        if (ok) {
            painelLe(QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONVPLANO WHERE CONVENIO = :C ORDER BY CODIGO"), QStringLiteral("C"), codigo,
                     [&planos](db::Query& q) {
                         planos << core::PreencheZerosInteiro(q.fieldByName(QStringLiteral("CODIGO"))->asInteger(), 4) + QLatin1Char('-') +
                                       q.fieldByName(QStringLiteral("DESCRICAO"))->asString().trimmed();
                     });
        }
        ui::GridEditor plano;
        plano.pickList = planos;
        plano.storeCode = true;
        DBGrid1->setFieldEditor(QStringLiteral("PLANO"), plano);
    }

    QString endereco = QStringLiteral("Endereço:");
    if (codigoPac.toInt() > 0) {
        painelLe(QStringLiteral("SELECT ENDERECO, NUMERO, BAIRRO, CIDADE, CEP FROM PACIENTE WHERE CODIGOPAC = :P"), QStringLiteral("P"),
                 codigoPac.toInt(), [&endereco](db::Query& q) {
                     const auto t = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString(); };
                     endereco = QStringLiteral("Endereço: ") + t("ENDERECO").trimmed() + QStringLiteral(", ") + t("NUMERO") +
                                QStringLiteral(", ") + t("BAIRRO").trimmed() + QStringLiteral(", ") + t("CIDADE") +
                                QStringLiteral("-CEP:") + t("CEP");
                 });
    }
    w_Endereco->setText(endereco);
    w_Endereco->setToolTip(endereco);

    // The column set depends on the professional alone, so moving between rows leaves the columns
    // and the observation box untouched.
    if (medico != m_medicoPainel) {
        m_medicoPainel = medico;
        QString transporte;
        if (!medico.isEmpty()) {
            painelLe(QStringLiteral("SELECT TRANSPORTE FROM MEDICOS WHERE A_MEDICOS = :M"), QStringLiteral("M"), medico,
                     [&transporte](db::Query& q) { transporte = q.fieldByName(QStringLiteral("TRANSPORTE"))->asString().trimmed(); });
        }
        // Only "S" selects the transport layout; no professional, no matching row or any other
        // value gives the ordinary one.
        aplicaColunasTransporte(transporte == QLatin1String("S"));
    }
}

void TRegMarcacao::aplicaColunasTransporte(bool transporte)
{
    QStringList observacoes;
    if (!transporte) {
        // With "S" these columns are left as they are rather than hidden, so this branch never
        // brings them back.
        if (m_xmarcacaosemconvenio != QLatin1String("S"))
            for (int c : {TGradeMarcacao::ColConvenio, TGradeMarcacao::ColNomeConvenio, TGradeMarcacao::ColMatricula})
                DBGrid1->setColumnHidden(c, false);
        // The test is inverted: the plan column shows only when the parameter is "N", and an unset
        // parameter hides it.
        DBGrid1->setColumnHidden(TGradeMarcacao::ColPlano, LeParametro(QStringLiteral("marcacaosemplano")) != QLatin1String("N"));
        for (const char* o : regMarcacaoPainelObservacoes) observacoes << QString::fromUtf8(o);
        m_ui->LabelObs->setText(QStringLiteral("Obs."));
        DBGrid1->setColumnHidden(TGradeMarcacao::ColAcompanhante, true);
    } else {
        for (int c : {TGradeMarcacao::ColConvenio, TGradeMarcacao::ColNomeConvenio, TGradeMarcacao::ColPlano})
            DBGrid1->setColumnHidden(c, true);
        // The receiving hospitals of the region are the installation's own list.
        for (const QString& h : LeParametro(QStringLiteral("HospitaisTransporte")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            observacoes << h.trimmed();
        m_ui->LabelObs->setText(QStringLiteral("Hospital"));
        DBGrid1->setColumnHidden(TGradeMarcacao::ColAcompanhante, false);
    }
    DBGrid1->dataModel()->setColumnTitle(TGradeMarcacao::ColObservacao,
                                         transporte ? QStringLiteral("Hospital") : QStringLiteral("Observação"));
    ui::GridEditor obs;
    obs.pickList = observacoes;
    obs.typed = true;
    DBGrid1->setFieldEditor(QStringLiteral("OBSERVACAO"), obs);
    // clear() would lose the text, and filling an empty combo box selects its first entry. So the
    // text is saved, the selection dropped and the text put back; an editable box then keeps even
    // a text the new list lacks.
    const QString atual = r_Obs->currentText();
    r_Obs->clear();
    r_Obs->addItems(observacoes);
    r_Obs->setCurrentIndex(-1);
    r_Obs->setCurrentText(atual);
}
