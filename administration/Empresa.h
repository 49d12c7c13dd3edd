#pragma once
// The company record ("Dados da Empresa"): identification, codes, report
// switches, date locks, colours, mail settings, messages, logo and the
// economic activities of each company row, changed but never created or
// deleted here; its parameter page and its images.
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>
#include <functional>

class QAbstractButton;
class QEvent;
class QImage;
namespace Ui {
class TEmpresa;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
class TBancoIMGeral;
class TBancoImagens;
class TBuscaConfiguracao;

class TEmpresa : public QWidget {
    Q_OBJECT
public:
    explicit TEmpresa(QWidget* parent = nullptr);
    ~TEmpresa() override;

    // The parameter page's routines, public for the recovery's callers.
    bool IncParametro(const QString& descricao, const QString& parametro, const QString& valor, const QString& grupo);
    void MostraArvore();

    // "Recuperar Parametros": registers the whole catalogue; the number of
    // keys added (-1 when a refusal stopped it).
    int RecuperaParametros();

    // The user may change the company (the administrator, or the change
    // right of this program).
    bool podeAlterar() const;

    // Actions of the buttons and of the fields' double clicks.
    void Alterar();
    void Gravar();
    void Cancelar();
    void Anterior();
    void Proximo();
    void Ativa();
    // A colour chosen for "Cor dos Relatórios" (0) or "Cor Listras" (1).
    void escolheCorBox(int qual, const QColor& cor);
    QColor corBox(int qual) const { return m_cor[qual]; }
    // The colour text of one of the four colour fields, as the colour dialog writes it.
    void escolheCorTexto(const QString& coluna, const QColor& cor);
    // The logo from a picture file or an image.
    bool carregaLogo(const QString& arquivo);
    void poeLogo(const QImage& imagem);
    // Double click on the token: logs into the outside triage service.
    void TokenLogin();
    // The image key of the current company ("empresa", "empresa12").
    QString chaveImagens() const;

    // Asks for a picture file and a colour; tests replace them.
    std::function<QString()> escolheArquivo;
    std::function<QColor(const QColor&)> escolheCor;

    db::DataSet* Empresa = nullptr;
    db::DataSource* xEmpresa = nullptr;
    db::DataSet* Atividades = nullptr;
    db::DataSource* xAtividades = nullptr;
    db::Query* Logradouros = nullptr;
    TBuscaConfiguracao* Parametros = nullptr;
    TBancoImagens* Imagens = nullptr;
    // The company's digital archive (page "Arquivo Digital").
    QWidget* TabArquivoDigital = nullptr;
    TBancoIMGeral* ArquivoDigital = nullptr;
    Ui::TEmpresa* m_ui;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void mostraLinha();
    void mostraLogo();
    void mostraCores();
    void mudouPagina(int pagina);
    void mudouSubPagina(int pagina);
    void estadoMudou();
    void poeNaEdicao();
    void escolheUF(int indice);
    void escolheLogradouro(int indice);
    void escolheTipoEmpresa(int tipo);
    void F1Ibge();
    void F1Medico();

    QColor m_cor[2];
    bool m_corEscolhida[2] = {false, false};
};
