import { useEffect } from 'react';
import type { UpdateStore } from '../features/update/updateStore';
import { useStore } from '../shared/store';
import { toast } from '../shared/toast';

/** Tells once per phase and version that an update is on offer or installed. */
export function UpdateToasts({ update }: { update: UpdateStore }) {
  const phase = useStore(update.state, (s) => s.phase);
  const version = useStore(update.state, (s) => s.version);
  useEffect(() => {
    if (phase === 'available') {
      toast.info(`发现新版本 v${version ?? ''}`, { action: { label: '立即更新', onClick: () => void update.updateNow() } });
    } else if (phase === 'ready') {
      toast.success(`v${version ?? ''} 已安装，重启后生效`, { action: { label: '重启', onClick: () => void update.restart() } });
    }
  }, [phase, version, update]);
  return null;
}
