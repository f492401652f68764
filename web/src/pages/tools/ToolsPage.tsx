import { useEffect, useMemo, useState } from 'react';
import { makeStyles } from '@fluentui/react-components';
import { useSessionServices } from '../../features/session/sessionServices';
import { LocalTool } from '../../features/tools/LocalTool';
import { TOOLS_DISCLAIMER, findLocalTool, localTools, serverIdOf, serverKey } from '../../features/tools/localTools';
import { ServerCalculatorTool } from '../../features/tools/ServerCalculatorTool';
import { SERVER_CHIP, SERVER_KICKER, calculatorApi, createCalculatorCatalogue } from '../../features/tools/serverCalculators';
import { ToolHeading } from '../../features/tools/ToolHeading';
import { ToolsDirectory } from '../../features/tools/ToolsDirectory';
import { PanePortal } from '../../frame/PanePortal';
import { PaneNav, type PaneNavItem } from '../../shared/controls/PaneNav';
import { useStore } from '../../shared/store';
import type { PageProps } from '../../frame/pageProps';

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', gap: '16px', padding: '24px 28px', minWidth: 0 },
});

/** The tools view: the directory, or one local tool or server calculator, with the tool list in the side pane. */
export function ToolsPage({ title }: PageProps) {
  const styles = useStyles();
  const { api } = useSessionServices();
  const calculators = useMemo(() => calculatorApi(api), [api]);
  const [catalogue] = useState(() => createCalculatorCatalogue(calculators.list));
  const catalogueState = useStore(catalogue.state, (s) => s);
  const [selection, setSelection] = useState('');

  useEffect(() => {
    void catalogue.load();
  }, [catalogue]);

  const serverCalculators = catalogueState.status === 'ready' ? catalogueState.calculators : [];
  const local = findLocalTool(selection);
  const serverId = serverIdOf(selection);
  const server = serverId === null ? null : (serverCalculators.find((c) => c.id === serverId) ?? null);
  const shown = local || server ? selection : '';

  const navItems: PaneNavItem[] = [
    { key: '', label: '全部工具', hint: '分类目录' },
    ...localTools.map((tool) => ({ key: tool.key, label: tool.name, hint: tool.description })),
    ...serverCalculators.map((c) => ({ key: serverKey(c.id), label: c.label, hint: SERVER_CHIP })),
  ];

  return (
    <>
      <PanePortal>
        <PaneNav label="工具目录" items={navItems} active={shown} onSelect={setSelection} />
      </PanePortal>
      <section className={styles.page} aria-label={title}>
        {local ? (
          <>
            <ToolHeading kicker={local.description} title={local.name} />
            <LocalTool key={local.key} tool={local.key} place="page" />
          </>
        ) : server ? (
          <>
            <ToolHeading kicker={SERVER_KICKER} title={server.label} />
            <ServerCalculatorTool calculator={server} run={calculators.run} place="page" />
          </>
        ) : (
          <>
            <ToolHeading title={title} subtitle={TOOLS_DISCLAIMER} />
            <ToolsDirectory catalogue={catalogueState} onRetry={() => void catalogue.load()} onOpen={setSelection} />
          </>
        )}
      </section>
    </>
  );
}
