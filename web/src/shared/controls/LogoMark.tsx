/** The application's mark: an ink drop on the brand square. */
export function LogoMark({ size = 40 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 40 40" role="img" aria-label="维墨" focusable="false">
      <rect width="40" height="40" rx="10" fill="#2953A8" />
      <path
        d="M20 8c-4.6 6.2-8 10.6-8 15.1A8 8 0 0 0 28 23.1C28 18.6 24.6 14.2 20 8Z"
        fill="#F0F3F9"
      />
      <path d="M16.4 24.2a3.8 3.8 0 0 0 3.6 3.6" stroke="#2953A8" strokeWidth="2" strokeLinecap="round" fill="none" />
    </svg>
  );
}
