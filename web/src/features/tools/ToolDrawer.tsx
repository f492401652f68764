import { Button, DrawerBody, DrawerHeader, DrawerHeaderTitle, OverlayDrawer, Text, makeStyles, tokens } from '@fluentui/react-components';
import { LocalTool } from './LocalTool';
import { findLocalTool } from './localTools';

const useStyles = makeStyles({
  note: { display: 'block', marginBottom: '12px', color: tokens.colorNeutralForeground3 },
  body: { paddingBottom: '20px' },
});

export interface ToolDrawerProps {
  open: boolean;
  /** A local tool's key. */
  tool: string;
  onClose: () => void;
}

/** A local tool over whatever view is open, at the end side; Esc or "关闭" closes it. */
export function ToolDrawer({ open, tool, onClose }: ToolDrawerProps) {
  const styles = useStyles();
  const found = findLocalTool(tool);
  return (
    <OverlayDrawer
      position="end"
      size="medium"
      open={open && found !== null}
      onOpenChange={(_, data) => {
        if (!data.open) onClose();
      }}
      aria-label={found?.name}
    >
      <DrawerHeader>
        <DrawerHeaderTitle action={<Button appearance="subtle" onClick={onClose}>关闭</Button>}>{found?.name}</DrawerHeaderTitle>
      </DrawerHeader>
      <DrawerBody className={styles.body}>
        <Text size={200} className={styles.note}>
          结果按公开费率与法定规则估算，仅供参考 · Esc 关闭
        </Text>
        {found && <LocalTool key={found.key} tool={found.key} place="drawer" />}
      </DrawerBody>
    </OverlayDrawer>
  );
}
