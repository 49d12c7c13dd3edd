// The documents component as the inpatient record uses it: the physician's
// record's rules for templates and documents, and an A5 print of its own
// (one A5 sheet titled with the document, or two copies titled
// "Receituário" side by side on a landscape A4 sheet).
#include "clinical_documents/frImpresso.h"
#include "clinical_documents/ReceitaA5.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/Parametros.h"
#include "platform/report/Document.h"
#include "ui_frImpresso.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

void TfrImpresso::ModoInternacao()
{
    ModoProntuario();
    m_internacao = true;
    m_ui->ImpCadImp->setText(QStringLiteral("Receita Médica"));
    m_ui->LabelModelos->setText(QStringLiteral("Criação de Modelos de Impressos"));
    m_ui->LabelTipoModelo->setText(QStringLiteral("Tipo de Formulário"));
    // Captions over the two lists of "Cadastro".
    const auto legenda = [this](QWidget* grade, const QString& texto, const char* nome) {
        auto* l = new QLabel(texto, TabCadastro);
        l->setObjectName(QLatin1String(nome));
        m_ui->layoutModelosCadastro->insertWidget(m_ui->layoutModelosCadastro->indexOf(grade), l);
    };
    legenda(DBGrid4, QStringLiteral("Modelos disponíveis"), "LabelModelosDisponiveis");
    legenda(dbgCadReceita, QStringLiteral("Abaixo Impressos Gerados para o Paciente"), "LabelImpressosGerados");
}

bool TfrImpresso::somenteMinhasDoUsuario() const
{
    // Only the inpatient record reads the user's choice; no local file for it.
    return m_internacao && LeParametroUsuario(QStringLiteral("Mostrasoasminhas"), QStringLiteral("NADA")) == QLatin1String("S");
}

void ImprimeReceitaA5Internacao(int indice, bool retorno, bool direto)
{
    if (LeParametro(QStringLiteral("ReceitaA5Dupla")) == QLatin1String("S")) {
        // Both copies carry the same fixed title; the date is not asked for.
        TReceitaA5_2& f = ReceitaA5_2();
        PreparaOpcoesA5(f.opcoes, indice, retorno, true, false);
        f.opcoes.titulo = QStringLiteral("Receituário");
        f.opcoes.linhaTitulo = true;
        f.indice = indice;
        receita::mostra(f.Documento(), direto);
        return;
    }
    TReceita2& f = Receita2();
    PreparaOpcoesA5(f.opcoes, indice, retorno, true, true);
    f.indice = indice;
    receita::mostra(f.Documento(), direto);
}
